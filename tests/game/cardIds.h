// Card ids of a deck loaded from "cards.json" in file order: clubs A–K are 1–13, diamonds
// 14–26, hearts 27–39, spades 40–52. The table names each card's image "card <id>".
#pragma once
#include <string>

namespace cardids {

constexpr int clubs(int v) { return v; }
constexpr int diamonds(int v) { return 13 + v; }
constexpr int hearts(int v) { return 26 + v; }
constexpr int spades(int v) { return 39 + v; }
inline std::string cardName(int id) { return "card " + std::to_string(id); }

}  // namespace cardids
