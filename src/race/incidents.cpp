// The incidents of a race: a slow break, a lost jockey, the photo finish and
// the stewards' inquiry. Each is decided here and recorded for the screen.
#include <algorithm>
#include <cassert>
#include <utility>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/track_rules.h"

namespace torvale {

namespace {

constexpr int LOST_JOCKEY_LOSS = 500;  // fifty lengths
constexpr int CLIPPED_HEELS_LOSS = 5;  // half a length
constexpr int INQUIRY_PLACE = 4;       // where a disqualified horse is placed

int Draw1To(DayProgress& day, int n) { return static_cast<int>(Random(day, n)) + 1; }

// Everything the photo knows while it judges.
struct Photo {
  DayProgress& day;
  TodaysRace& today;
  RaceState& race;
  int formerLeader;
  PhotoRules rules;

  int Horse(int k) const { return today.finishOrder[k]; }
  int Progress(int k) const { return race.progress[Horse(k)]; }
  bool Close(int a, int b) const {
    return b <= rules.lastPosition && Progress(a) - Progress(b) <= rules.within;
  }

  void Swap(int a, int b) { std::swap(today.finishOrder[a], today.finishOrder[b]); }
  // Horse at position k takes over the progress and time of horse h.
  void TakeProgress(int k, int h) { race.progress[Horse(k)] = race.progress[h]; }
  void TakeTime(int k, int h) { today.finalTime[Horse(k)] = today.finalTime[h]; }

  void JudgeFirst(int tied, int r) {
    if (r < 7) return;
    if (tied == 1) {
      Swap(1, 2);
      TakeProgress(1, formerLeader);
      TakeTime(1, formerLeader);
      return;
    }
    if (Draw1To(day, 10) <= 6) {
      Swap(1, 2);
      TakeProgress(1, formerLeader);
      TakeTime(1, formerLeader);
    } else {
      Swap(1, 3);
      TakeProgress(2, formerLeader);
      TakeTime(2, formerLeader);
      if (Draw1To(day, 10) <= 6) Swap(2, 3);
    }
  }

  // The photo for second (place 2) or third (place 3): the horse at the
  // place and the one or two just behind it. One horse with it: they
  // change places. Three across: six in ten the place and the next change;
  // else the outside horse gets up, and the other two may change places
  // behind it. The three-across photo for second also gives both beaten
  // horses the progress of the one that got up, and the one now third the
  // time of the one that lost second; for third, the one now fourth takes
  // the progress and time of the horse that lost third.
  void JudgePlace(int place, int tied, int r) {
    if (r < 7) return;
    if (tied == 1 || Draw1To(day, 10) <= 6) {
      Swap(place, place + 1);
      return;
    }
    Swap(place, place + 2);
    if (place == 2) {
      TakeProgress(place + 2, Horse(place));
      TakeProgress(place + 1, Horse(place));
    } else {
      TakeProgress(place + 1, Horse(place + 2));
    }
    TakeTime(place + 1, Horse(place + 2));
    if (Draw1To(day, 10) <= 6) Swap(place + 1, place + 2);
  }
};

}  // namespace

void BreakSlowly(DayProgress& day, RaceState& race) {
  if (!OneIn(day, 3)) return;
  const int h = Draw1To(day, FIELD_SIZE);
  race.record.calls[1].slowBreak = static_cast<std::int16_t>(h);
  AddProgress(race, h, -(15 + static_cast<int>(Random(day, 25))));
}

void CheckLostJockey(const Settings& settings, DayProgress& day, const TodaysRace& today,
                     RaceState& race) {
  if (race.jockeyLost) return;
  // One draw in n, the one that comes up 5, as the classic has always drawn it.
  constexpr std::int64_t LOST_JOCKEY_DRAW = 5;
  const int oneIn = RulesFor(settings.track).incidents.lostJockeyOneIn;
  assert(oneIn > LOST_JOCKEY_DRAW && "the lost jockey's draw can come up");
  if (Random(day, oneIn) != LOST_JOCKEY_DRAW) return;
  // Never the last horse: nobody is behind it to be hampered.
  const int k = Draw1To(day, 7);
  const int h = today.finishOrder[k];
  race.jockeyLost = true;
  race.record.calls[race.callIndex].lostJockey = static_cast<std::int16_t>(h);
  AddProgress(race, h, -LOST_JOCKEY_LOSS);
  // The loose horse hampers every second horse behind it.
  for (int j = k + 2; j <= std::min(k + 6, FIELD_SIZE); j += 2)
    AddProgress(race, today.finishOrder[j], -CLIPPED_HEELS_LOSS);
}

void JudgePhoto(const Settings& settings, DayProgress& day, TodaysRace& today, RaceState& race) {
  Photo photo{day, today, race, today.finishOrder[1], RulesFor(settings.track).photo};
  PhotoRecord& seen = race.record.photo;
  seen = PhotoRecord{};
  seen.standing = today.finishOrder;

  for (int k = 2; k <= 3; ++k) {
    if (photo.Close(1, k)) {
      ++seen.tiedFirst;
      seen.kind = 1;
    }
  }
  if (seen.tiedFirst == 0) {
    for (int k = 3; k <= 4; ++k) {
      if (photo.Close(2, k)) {
        ++seen.tiedSecond;
        seen.kind = 2;
      }
    }
  }
  // With three across for first there is no third place to look at; with
  // a photo for second the stewards look no further.
  seen.lookedForThird = seen.tiedFirst == 1 || (seen.tiedFirst == 0 && seen.tiedSecond == 0);
  if (seen.lookedForThird) {
    for (int k = 4; k <= 5; ++k) {
      if (photo.Close(3, k)) {
        ++seen.tiedThird;
        if (seen.kind == 0) seen.kind = 3;
        if (seen.kind == 1) seen.kind = 4;
      }
    }
  }

  if (seen.kind == 0) return;
  const int r = Draw1To(day, 10);
  switch (seen.kind) {
    case 1:
      photo.JudgeFirst(seen.tiedFirst, r);
      break;
    case 2:
      photo.JudgePlace(2, seen.tiedSecond, r);
      break;
    case 3:
      photo.JudgePlace(3, seen.tiedThird, r);
      break;
    default:
      // The third-place photo is printed first; the first-place one
      // gets a look of its own and never moves progress or times.
      photo.JudgePlace(3, seen.tiedThird, r);
      if (Draw1To(day, 10) >= 7) photo.Swap(1, 2);
      break;
  }
}

void HoldInquiry(const Settings& settings, DayProgress& day, TodaysRace& today, RaceState& race) {
  InquiryRecord& inquiry = race.record.inquiry;
  inquiry = InquiryRecord{};
  const IncidentRules& rules = RulesFor(settings.track).incidents;
  if (!OneIn(day, rules.inquiryOneIn)) return;
  inquiry.held = true;
  const int k = Draw1To(day, 3);
  const int h = today.finishOrder[k];
  inquiry.position = k;
  inquiry.horse = static_cast<std::int16_t>(h);

  // A horse that was no further back at the stretch than where it finished
  // cannot have come through on anybody.
  if (today.todayCallPos[5][h] <= k) return;
  inquiry.lodged = true;
  if (Random(day, 10) < rules.noFoulOfTen) return;  // no foul allowed

  inquiry.upheld = true;
  for (int j = k; j < INQUIRY_PLACE; ++j)
    today.finishOrder[j] = today.finishOrder[j + 1];
  today.finishOrder[INQUIRY_PLACE] = static_cast<std::int16_t>(h);
  race.behindLeaderText[h] = "inq";
  today.callMargin[CALLS][h] = "inq";
}

}  // namespace torvale
