#pragma once
// Name-to-factory registries: scenes, objects and scene messages are all
// created by their registered key through one of these.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"

template <typename P>
class AbstractFactory {
public:
    virtual ~AbstractFactory() = default;
    virtual P* create() = 0;
};

template <typename P, typename T>
class GenericFactory : public AbstractFactory<P> {
public:
    P* create() override { return new T(); }
};

// Owns every registered factory. `registryName` is the qualified class name
// used as log origin, e.g. "FactoryHandler<class znCharStr const ,class ObjectBase>".
template <typename K, typename P, typename Compare = std::less<K>>
class FactoryHandler {
public:
    using FactoryMap = std::map<K, std::unique_ptr<AbstractFactory<P>>, Compare>;

    explicit FactoryHandler(std::string registryName) : registryName_(std::move(registryName)) {}
    FactoryHandler(const FactoryHandler&) = delete;
    FactoryHandler& operator=(const FactoryHandler&) = delete;
    virtual ~FactoryHandler() = default;

    // Takes ownership of `factory` in every case. A key that is already
    // registered keeps its first factory; the new one is deleted.
    void registerFactory(const K& key, AbstractFactory<P>* factory) {
        std::unique_ptr<AbstractFactory<P>> owned(factory);
        if (factories_.find(key) != factories_.end()) {
            const std::string origin = registryName_ + "::registerFactory";
            logMessage(LOG_ERROR, origin.c_str(), "Type already registered");
            return;
        }
        factories_.emplace(key, std::move(owned));
    }

    // The registered factory, or null.
    AbstractFactory<P>* findFactory(const K& key) const {
        auto it = factories_.find(key);
        return it == factories_.end() ? nullptr : it->second.get();
    }

    // A new product of the key's factory, or null when none is registered.
    P* create(const K& key) const {
        AbstractFactory<P>* factory = findFactory(key);
        return factory ? factory->create() : nullptr;
    }

    const FactoryMap& factories() const { return factories_; }
    const std::string& registryName() const { return registryName_; }

private:
    std::string registryName_;
    FactoryMap factories_;
};
