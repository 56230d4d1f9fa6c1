#pragma once
// The payload of the board's notifications ("ScoreChanged",
// "CollectionSumChanged", "GingerbreadCleared"): a dictionary of text
// values. Observers read it during the post; the centre does not keep it.
#include <string>

#include "platform/Node.h"
#include "platform/Value.h"

class BoxEvent : public engine::Ref {
public:
    static BoxEvent* create(engine::ValueMap values);
    bool init(engine::ValueMap values);

    const engine::ValueMap& getValues() const { return _values; }
    // "" when the key is missing.
    const std::string& getString(const std::string& key) const { return engine::findString(_values, key); }
    // The text of `key` read as a number; 0 when the key is missing.
    float getFloat(const std::string& key) const;
    int getInt(const std::string& key) const;

    // Posts `name` with a fresh payload.
    static void post(const std::string& name, engine::ValueMap values);
    static std::string intText(int value);
    static std::string floatText(float value);

private:
    engine::ValueMap _values;
};

// Where a node's anchor sits in world space (its own position when it has
// no parent yet).
inline engine::Vec2 worldPositionOf(const engine::Node* node) {
    if (!node)
        return engine::Vec2::ZERO;
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
