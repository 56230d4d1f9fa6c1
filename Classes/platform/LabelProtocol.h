#pragma once
#include <string>

namespace engine {

// A node whose text can be read and written (font labels and digit labels);
// counting actions work on any of them.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace engine
