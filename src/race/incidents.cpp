// The incidents of a race: a slow break, a lost jockey, the photo finish and
// the stewards' inquiry.
#include <algorithm>
#include <string>
#include <utility>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr int PHOTO_WAIT_MS = 10000;
constexpr int LOST_JOCKEY_LOSS = 500;  // fifty lengths
constexpr int CLIPPED_HEELS_LOSS = 5;  // half a length
constexpr int INQUIRY_PLACE = 4;       // where a disqualified horse is placed

int Draw1To(GameState& gs, int n) { return static_cast<int>(Random(gs, n)) + 1; }

// The blinking banners of the photo and the inquiry: a set-always colour on
// a monochrome screen so that they blink there too.
void BlinkingBanner(const GameState& gs) { SetTextColor(gs.colorMonitor == 'Y' ? 27 : 30); }

// Everything the photo knows while it judges.
struct Photo {
  GameState& gs;
  RaceState& race;
  int formerLeader;

  int Horse(int k) const { return gs.finishOrder[k]; }
  int Progress(int k) const { return race.progress[Horse(k)]; }
  bool Close(int a, int b) const { return Progress(a) - Progress(b) <= 2; }

  void Swap(int a, int b) { std::swap(gs.finishOrder[a], gs.finishOrder[b]); }
  // Horse at position k takes over the progress and time of horse h.
  void TakeProgress(int k, int h) { race.progress[Horse(k)] = race.progress[h]; }
  void TakeTime(int k, int h) { gs.finalTime[Horse(k)] = gs.finalTime[h]; }

  void ShowSign() {
    GotoXY(35, 13);
    BlinkingBanner(gs);
    Write("PHOTO FINISH  ");
    SetTextColor(gs.colorMonitor == 'Y' ? 11 : 14);
  }

  // The horses in the photo, from position `from` to `to`, blinking.
  void ShowTied(int column, int from, int to) {
    GotoXY(column, 13);
    InColour(gs, 28);
    Write(Num(Horse(from)));
    for (int k = from + 1; k <= to; ++k)
      Write(" & " + Num(Horse(k)));
  }

  void JudgeFirst(int tied, int r) {
    if (r < 7) return;
    if (tied == 1) {
      Swap(1, 2);
      TakeProgress(1, formerLeader);
      TakeTime(1, formerLeader);
      return;
    }
    if (Draw1To(gs, 10) <= 6) {
      Swap(1, 2);
      TakeProgress(1, formerLeader);
      TakeTime(1, formerLeader);
    } else {
      Swap(1, 3);
      TakeProgress(2, formerLeader);
      TakeTime(2, formerLeader);
      if (Draw1To(gs, 10) <= 6) Swap(2, 3);
    }
  }

  void JudgeSecond(int tied, int r) {
    if (r < 7) return;
    if (tied == 1) {
      Swap(2, 3);
      return;
    }
    if (Draw1To(gs, 10) <= 6) {
      Swap(2, 3);
    } else {
      Swap(2, 4);
      TakeProgress(4, Horse(2));
      TakeProgress(3, Horse(2));
      TakeTime(3, Horse(4));
      if (Draw1To(gs, 10) <= 6) Swap(3, 4);
    }
  }

  void JudgeThird(int tied, int r) {
    if (r < 7) return;
    if (tied == 1) {
      Swap(3, 4);
      return;
    }
    if (Draw1To(gs, 10) <= 6) {
      Swap(3, 4);
    } else {
      Swap(3, 5);
      TakeProgress(4, Horse(5));
      TakeTime(4, Horse(5));
      if (Draw1To(gs, 10) <= 6) Swap(4, 5);
    }
  }
};

}  // namespace

void BreakSlowly(GameState& gs, RaceState& race) {
  if (!OneIn(gs, 3)) return;
  const int h = Draw1To(gs, FIELD_SIZE);
  ClearColumns(13, 30, SCREEN_COLUMNS);
  InColour(gs, 11);
  Write("#");
  Write(Num(h));
  Write(" ");
  Write(gs.horseNameTrim[h]);
  Write(" Broke Slowly Out Of The Gate!");
  SetTextColor(14);
  AddProgress(race, h, -(15 + static_cast<int>(Random(gs, 25))));
}

void CheckLostJockey(GameState& gs, RaceState& race) {
  if (race.jockeyLost) return;
  if (Random(gs, 24) != 5) return;
  // Never the last horse: nobody is behind it to be hampered.
  const int k = Draw1To(gs, 7);
  const int h = gs.finishOrder[k];
  race.jockeyLost = true;
  GotoXY(38, 13);
  InColour(gs, 11);
  Write("# " + Num(h) + " " + gs.horseNameTrim[h].str() + "," + " HAS LOST HIS JOCKEY !");
  SetTextColor(14);
  AddProgress(race, h, -LOST_JOCKEY_LOSS);
  Delay(CALL_DELAY_MS);
  // The loose horse hampers every second horse behind it.
  for (int j = k + 2; j <= std::min(k + 6, FIELD_SIZE); j += 2)
    AddProgress(race, gs.finishOrder[j], -CLIPPED_HEELS_LOSS);
}

void JudgePhoto(GameState& gs, RaceState& race) {
  Photo photo{gs, race, gs.finishOrder[1]};

  InColour(gs, 10);
  for (int k = 1; k <= FIELD_SIZE; ++k)
    WriteAt(49 + 4 * (k - 1), 13, Num(gs.finishOrder[k]));

  int kind = 0;
  int tiedFirst = 0;
  int tiedSecond = 0;
  int tiedThird = 0;
  for (int k = 2; k <= 3; ++k) {
    if (photo.Close(1, k)) {
      ++tiedFirst;
      kind = 1;
      photo.ShowSign();
    }
  }

  bool lookForThird = false;
  if (tiedFirst == 1) {
    photo.ShowTied(49, 1, 2);
    lookForThird = true;
  } else if (tiedFirst == 2) {
    photo.ShowTied(49, 1, 3);
  } else {
    for (int k = 3; k <= 4; ++k) {
      if (photo.Close(2, k)) {
        ++tiedSecond;
        kind = 2;
        photo.ShowSign();
      }
    }
    if (tiedSecond >= 1) photo.ShowTied(53, 2, 2 + tiedSecond);
    lookForThird = tiedSecond == 0;
  }

  if (lookForThird) {
    for (int k = 4; k <= 5; ++k) {
      if (photo.Close(3, k)) {
        ++tiedThird;
        if (kind == 0) kind = 3;
        if (kind == 1) kind = 4;
        photo.ShowSign();
      }
    }
    if (tiedThird >= 1) photo.ShowTied(57, 3, 3 + tiedThird);
  }
  SetTextColor(14);

  if (kind != 0) {
    const int r = Draw1To(gs, 10);
    switch (kind) {
      case 1:
        photo.JudgeFirst(tiedFirst, r);
        break;
      case 2:
        photo.JudgeSecond(tiedSecond, r);
        break;
      case 3:
        photo.JudgeThird(tiedThird, r);
        break;
      default:
        // The third-place photo is printed first; the first-place one
        // gets a look of its own and never moves progress or times.
        photo.JudgeThird(tiedThird, r);
        if (Draw1To(gs, 10) >= 7) photo.Swap(1, 2);
        break;
    }
  }
  Delay(PHOTO_WAIT_MS);
}

void HoldInquiry(GameState& gs, RaceState& race) {
  if (!OneIn(gs, 3)) return;
  const int k = Draw1To(gs, 3);
  const int h = gs.finishOrder[k];

  // A horse that was no further back at the stretch than where it finished
  // cannot have come through on anybody.
  if (gs.todayCallPos[5][h] > k) {
    ClearColumns(15, 1, SCREEN_COLUMNS);
    BlinkingBanner(gs);
    Write(" INQUIRY... ");
    InColour(gs, 11);
    Write("A Foul Has Been Lodged Against  # " + Num(h) + "  " + gs.horseNameTrim[h].str());
    SetTextColor(14);
    Delay(6000);

    std::string verdict;
    if (Random(gs, 10) < 5) {
      verdict = "  NO FOUL ALLOWED";
    } else {
      for (int j = k; j < INQUIRY_PLACE; ++j)
        gs.finishOrder[j] = gs.finishOrder[j + 1];
      gs.finishOrder[INQUIRY_PLACE] = static_cast<std::int16_t>(h);
      race.behindLeaderText[h] = "inq";
      gs.callMargin[CALLS][h] = "inq";
      verdict = "  # " + Num(h) + " " + gs.horseNameTrim[h].str() +
                " Has Been Disqualified And Placed 4th";
    }
    Delay(5000);
    ClearColumns(15, 1, SCREEN_COLUMNS);
    Delay(CALL_DELAY_MS);
    InColour(gs, 11);
    Write(verdict);
    SetTextColor(14);
    Delay(6000);
  }

  ClearColumns(13, 1, SCREEN_COLUMNS);
  ClearColumns(15, 1, SCREEN_COLUMNS);
  Delay(CALL_DELAY_MS);
}

}  // namespace torvale
