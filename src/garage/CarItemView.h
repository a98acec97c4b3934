#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;

/// One card of the car list: the car's picture and its name.
class CarItemView : public Component {
public:
    Image* carSprite = nullptr;
    Text* carName = nullptr;
    Text* ownership = nullptr;  ///< "CURRENT" or "OWNED" over the picture; empty for a car not owned
    std::size_t nameLineChars = 20;  ///< longer names take two lines
    std::string carId;

    /// A long name broken into two lines ("<br>") at the last blank that keeps
    /// the first line within `maxChars`; a short one unchanged.
    static std::string FitName(const std::string& name, std::size_t maxChars);

    /// Fills the card; a texture of 0 leaves the picture's place plain.
    void Show(const std::string& id, const std::string& name, std::uint32_t picture);
    void SetOwned(bool owned, bool current);
};

}  // namespace sr
