/*
 * Wraps a dictionary of text values in a reference-counted object so it can travel with a
 * notification; numbers are written as text by the sender and parsed again by the reader.
 */
#include "board/BoxEvent.h"

#include <cstdio>
#include <cstdlib>

#include "platform/NotificationCenter.h"

BoxEvent* BoxEvent::create(engine::ValueMap values) {
    return engine::createAutoreleased<BoxEvent>(std::move(values));
}

bool BoxEvent::init(engine::ValueMap values) {
    _values = std::move(values);
    return true;
}

// Text that does not start with a number also reads as 0.
float BoxEvent::getFloat(const std::string& key) const { return float(std::atof(getString(key).c_str())); }

int BoxEvent::getInt(const std::string& key) const { return std::atoi(getString(key).c_str()); }

void BoxEvent::post(const std::string& name, engine::ValueMap values) {
    engine::RefPtr<BoxEvent> event = BoxEvent::create(std::move(values));
    engine::NotificationCenter::getInstance()->postNotification(name, event.get());
}

std::string BoxEvent::intText(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string BoxEvent::floatText(float value) {
    // The largest float needs 39 digits, a point, six decimals and perhaps a sign, which fits.
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}
