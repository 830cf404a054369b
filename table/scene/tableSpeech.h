// What the table says: card and pile names, a pile read aloud, and the sentence of each move,
// made from the model's move hooks ("Seven of hearts onto eight of spades, column 3. Revealed
// queen of clubs."; "Drew 3 cards. Waste: four of diamonds."). The sentences go out through the
// announcer; the table scene hands every hook on and says which kind of move comes next.
//
// Invariants: a sentence is made only from the model as it lies at layoutDone and the pile
// each moved card lay on at moveStarted; the kind goes back to a plain move after each sentence.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "rules/klondike.h"

namespace sol {

namespace speech {
std::string cardName(const Card& c);  // "seven of hearts", "ace of spades"
std::string pileName(Pile p, int id);  // "column 3", "foundation 1", "the stock", "the waste"
// "Column 3: 4 face-down, seven of hearts, six of spades"; "Waste: four of diamonds";
// "Stock: 21 cards"; "Foundation 2: empty".
std::string describePile(const Klondike& k, Pile p, int id);
std::string describeFoundations(const Klondike& k);  // "Foundations: hearts to 5, ..."
std::string capitalised(std::string s);
// A move the rules refused, by keys or by a drag: "Cannot move seven of hearts to column 3."
std::string refused(const Card& c, Pile p, int id);
}  // namespace speech

class MoveAnnouncer {
public:
    enum class Kind { Move, Undo, Redo, Hint };
    void bind(const Klondike& model) { model_ = &model; }
    void expect(Kind k) { kind_ = k; }  // the next move's kind (a plain move after it)

    // The model's hooks, in its order.
    void moveStarted();
    void cardPlaced(int cardId) { moved_.push_back(cardId); }
    void cardRevealed(int cardId) { revealed_.push_back(cardId); }
    void cardHidden(int cardId) { hidden_.push_back(cardId); }
    void layoutDone();

    // The sentence of the last move (tests read it; it is said as it is made).
    const std::string& lastSentence() const { return last_; }

private:
    std::string sentence() const;

    const Klondike* model_ = nullptr;
    Kind kind_ = Kind::Move;
    std::array<std::pair<Pile, int>, 53> from_{};  // each card's pile when the move started
    std::vector<int> moved_, revealed_, hidden_;
    std::string last_;
};

}  // namespace sol
