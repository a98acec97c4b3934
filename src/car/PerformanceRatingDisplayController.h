#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;
struct PerformanceRatingColorList;

/// Shows a rating: its class letter, the number, and the class colour behind
/// the letter. The texts and the colour are what the labels and the badge show.
class PerformanceRatingDisplayController : public Component {
public:
    const PerformanceRatingColorList* performanceRatingColorList = nullptr;
    /// The labels and badge on screen that show the values (each may be null).
    Text* performanceRankText = nullptr;
    Text* performanceIndexText = nullptr;
    Image* performanceRankBgImage = nullptr;

    void UpdatePerformanceRating(int performanceRating);

    const std::string& performanceRank() const { return performanceRank_; }    ///< class letter
    const std::string& performanceIndex() const { return performanceIndex_; }  ///< rating, decimal
    const Color& performanceRankBg() const { return performanceRankBg_; }      ///< class colour

private:
    std::string performanceRank_;
    std::string performanceIndex_;
    Color performanceRankBg_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace sr
