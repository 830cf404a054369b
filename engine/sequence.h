// Sequences: a multi-step animation behind one handle. Its steps, tweens of an object's
// properties, delays and calls, run one after another on the engine clock:
//   SequenceId id = engine().sequence(owner, "hint").tween(card, p).delay(300).call(done).start();
//   engine().sequences().pause(id);
//
// Contents
//   Sequence    the builder, made by Engine::sequence (or Sequences::make) and started once
//   Sequences   the running sequences: pause, resume, cancel by id, tag, root or all
//
// Invariants
//   Time: a sequence counts from start(). Each frame step hands its time to the steps in turn;
//   the time a finished step leaves over goes on to the next one within the same frame step,
//   so where a sequence stands at a given clock time does not depend on the frame rate. Steps
//   run at the end of each frame step (after the timers and tweens): nothing runs inside
//   start(), and a call that falls due inside a frame step runs at its end.
//   A tween step takes its start values when it begins and follows the params' delay, time,
//   easing, iterations (an endless one holds the sequence there) and onComplete; the params'
//   tag is not used (the sequence's own counts). A tween step whose object is gone ends at
//   once, quietly (no onComplete), and the sequence goes on with its next step.
//   A call step takes no time. Calls and completions run through the engine's guard: one that
//   throws is reported and the sequence goes on.
//   The owner: once it is removed (itself or with an ancestor) or destroyed, the sequence ends
//   quietly, no further step runs (also when one of its own calls removed it) and it is no
//   longer active. A sequence made with no owner belongs to nothing.
//   A paused sequence does not count; its time resumes where it stood. A step's callback may
//   cancel, pause or resume any sequence, its own included: no further step of a sequence
//   paused or cancelled that way runs in that moment. A sequence started during an update
//   waits for the next one. The within forms select sequences whose owner lies in root's
//   subtree (root included); a sequence is matched by its owner, not by the objects its tween
//   steps move. One that the engine's pause by owner or tag covers starts paused, and no
//   resume lets it run until that pause is lifted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/liveList.h"
#include "engine/tween.h"

namespace eng {

class Sequences;

class Sequence {
public:
    Sequence& tween(const ObjPtr& obj, TweenParams p);
    Sequence& delay(double ms);
    Sequence& call(std::function<void()> fn);
    // Hands the steps to the manager. 0 (logged) when the owner is already gone or the
    // builder was started before; an empty sequence starts and ends at the next update.
    SequenceId start();

private:
    friend class Sequences;
    struct Step;
    Sequence(Sequences& owner, const ObjPtr& obj, std::string tag);
    Sequences* manager_;
    OwnerRef owner_;
    bool refused_ = false;  // made for an owner that had already gone
    std::string tag_;
    std::vector<std::shared_ptr<Step>> steps_;
    bool started_ = false;
};

// The controls (pause, resume, cancel by id, tag, root or all; isActive) are the shared
// list's (liveList.h); the root forms select sequences by their owner.
class Sequences : public live::ListOf<SequenceId> {
public:
    Sequences();
    ~Sequences() override;

    // A builder for a sequence that ends with owner (nullptr: bound to nothing).
    Sequence make(const ObjPtr& owner, std::string tag = {});

    // Engine use: a running sequence on a tween step (the renderer must keep drawing).
    bool anyMoving() const;
    // Engine use: the earliest clock time a running sequence that is not moving needs an
    // update (a delay's end, a call now), or a negative number.
    double nextDue() const;
    // Engine use: runs the steps up to the clock time nowMs.
    void update(double nowMs);
    // Engine use: the clock time at which new sequences start counting.
    void setClock(double nowMs) { now_ = nowMs; }

private:
    friend class Sequence;
    struct Seq;
    SequenceId add(OwnerRef owner, std::string tag, std::vector<std::shared_ptr<Sequence::Step>> steps);
    void onResume(live::Entry& e) override;
    void advance(Seq& s, double nowMs);
};

}  // namespace eng
