// The card record, and the names of piles and face layouts shared by the model and the saved files.
#include "table/card.h"

namespace sol {

// Turns piles and face layouts into the words used for saving and back, and builds card records
// from JSON descriptions. Both name functions write None as an empty string. Reading back differs:
// an unknown pile word becomes Pile::None, while an unknown layout word becomes nullopt.
const char* pileName(Pile p) {
    switch (p) {
        case Pile::Stock: return "stock";
        case Pile::Waste: return "waste";
        case Pile::Column: return "column";
        case Pile::Foundation: return "foundation";
        case Pile::None: break;
    }
    return "";
}

Pile pileFromName(const std::string& s) {
    if (s == "stock") return Pile::Stock;
    if (s == "waste") return Pile::Waste;
    if (s == "column") return Pile::Column;
    if (s == "foundation") return Pile::Foundation;
    return Pile::None;
}

const char* faceLayoutName(FaceLayout l) {
    switch (l) {
        case FaceLayout::Center: return "center";
        case FaceLayout::Top: return "top";
        case FaceLayout::Hide: return "hide";
        case FaceLayout::Strip: return "strip";
        case FaceLayout::None: break;
    }
    return "";
}

// Compares the text with the written name of each layout, so faceLayoutName is the one place that
// holds the words. An empty string matches None on the first pass and is a valid answer, while
// "middle" matches nothing and gives nullopt.
std::optional<FaceLayout> faceLayoutFromName(const std::string& s) {
    for (FaceLayout l : {FaceLayout::None, FaceLayout::Center, FaceLayout::Top, FaceLayout::Hide, FaceLayout::Strip})
        if (s == faceLayoutName(l)) return l;
    return std::nullopt;
}

namespace {
// A description field of the wrong type reads as empty rather than throwing.
int intField(const nlohmann::json& d, const char* key) {
    // A missing key, a string or a fraction such as 5.0 reads as 0.
    auto it = d.find(key);
    return it != d.end() && it->is_number_integer() ? it->get<int>() : 0;
}
std::string textField(const nlohmann::json& d, const char* key) {
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

namespace card {
Card create(const nlohmann::json& description, int id) {
    Card c;
    if (description.is_object()) {
        c.value = intField(description, "value");
        c.rank = textField(description, "rank");
        c.suit = textField(description, "suit");
        c.color = textField(description, "color");
        c.origId = intField(description, "id");
    }
    // Set from the caller's deck place, not from the description, whose own number stays in
    // origId.
    c.id = id;
    return c;
}
}  // namespace card

}  // namespace sol
