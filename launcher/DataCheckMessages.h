#pragma once
// What the engine does after each of its data messages, for the data check:
// the log keeps the engine's own texts, and a data author also needs to
// know what became of what they wrote.
#include <string>

#include "launcher/DataProblem.h"

struct MessageRule {
    // Appended to the message after "; " (empty: the message says it).
    const char* consequence = "";
    ProblemSeverity severity = ProblemSeverity::Error;
    // The message only follows from an earlier problem of the same file
    // (a file list stopped, a half-built object dropped, a texture that
    // failed to load used later): told only when nothing came before it.
    bool followUp = false;
    // Not a data problem at all (the engine's own state); never told.
    bool ignored = false;
    // Follows from an earlier problem of the same section.
    bool sectionFollowUp = false;
    // A lookup's own word for a name it did not find: the caller that
    // asked usually says more, and its message then stands in its place.
    bool generic = false;
    // Follows from any other problem, of any file (what a scene that did
    // not load leaves behind): told only when nothing else is.
    bool anyFollowUp = false;
    // Follows from a problem at this key of the same file (tile numbers
    // shifted by a bad entry of "tileSprites").
    const char* afterKey = nullptr;
    // The engine's own words for what it does instead, matched at the
    // message's end, and the same in the line's form ("; ..."; "$1" is
    // the first group).
    const char* rewriteFrom = nullptr;
    const char* rewriteTo = nullptr;
};

// The rule for a message (the log line's text after its origin), read at
// the key it was told at; null when no rule knows it.
const MessageRule* ruleForMessage(const std::string& message, const std::string& key);

// A message from the parser, which the check replaces by its own lines
// with their places.
bool isParserMessage(const std::string& message);

// The message with what the engine does instead, unless it says so itself;
// a place that a log text carries itself (". File: ..., section: ...,
// key: ...") is left out, since the check gives it.
std::string withConsequence(const std::string& message, const MessageRule* rule);
