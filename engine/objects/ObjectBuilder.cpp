/*
 * Fills the registry that turns a type name into a new default object; createObject looks names up
 * in it, so a type that is not registered in this constructor or added later yields null.
 */
#include "engine/objects/ObjectBuilder.h"

#include "engine/objects/AnimObject.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ButtonObject.h"
#include "engine/objects/MenuButton.h"
#include "engine/objects/TileElement.h"

ObjectBuilder::ObjectBuilder() : FactoryHandler("FactoryHandler<class znCharStr const ,class ObjectBase>") {
    registerFactory("BasicObject", new NamedObjectFactory<BasicObject>("BasicObject"));
    registerFactory("AnimObject", new ObjectFactory<AnimObject>());
    registerFactory("TileElement", new ObjectFactory<TileElement>());
    registerFactory("ButtonObject", new ObjectFactory<ButtonObject>());
    registerFactory("MenuButton", new NamedObjectFactory<MenuButton>("MenuButton"));
}
