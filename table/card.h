// The card record. Everything in the game refers to a card by its `id`, its place in the deck
// (1–52); `origId` is the description in "cards.json" it was made from.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sol {

// The kinds of pile; stored and saved as "stock", "waste", "column", "foundation".
enum class Pile { None, Stock, Waste, Column, Foundation };
const char* pileName(Pile p);             // "" for None
Pile pileFromName(const std::string& s);  // None for anything unknown

// How the rank label and the suit symbol sit on a card's face: stored as "" (not yet laid out),
// "center", "top" (a card with cards on it) and "hide" (face down); "strip" is the narrow
// layout of the waste's lower fan cards, which the table draws but never stores.
enum class FaceLayout { None, Center, Top, Hide, Strip };
const char* faceLayoutName(FaceLayout l);                           // "" for None
std::optional<FaceLayout> faceLayoutFromName(const std::string& s);  // nullopt for anything unknown

struct Card {
    int value = 0;          // 1 = Ace … 13 = King
    std::string rank;       // label drawn on the face
    std::string suit;       // suit name; its symbol is "assets/" + suit + ".png"
    std::string color;      // "black" or "red"; also the theme key of rank and suit
    bool faceUp = false;    // saved and restored; no rule reads it
    Pile pile = Pile::Stock;
    bool revealed = true;   // false only for a face-down column card
    int columnId = 0;
    FaceLayout columnDisplay = FaceLayout::None;  // the layout shown on the face
    int foundationId = 0;
    int id = 0;
    int origId = 0;
};

// The number of the card's pile: its column or foundation, 0 in the stock and the waste.
// Inline: the simulator asks it for every card it moves.
inline int pileId(const Card& c) {
    return c.pile == Pile::Column ? c.columnId : c.pile == Pile::Foundation ? c.foundationId : 0;
}

namespace card {
// A new record from a "cards.json" description, with the given deck place.
Card create(const nlohmann::json& description, int id);
}

}  // namespace sol
