// The incidents on the race screen: the slow break and the lost jockey on
// the commentary row, the photo finish with the order it is judged on, the
// inquiry and its verdict on row 15.
#include <string>

#include "race/race.h"
#include "race/race_internal.h"
#include "shell/colours.h"
#include "shell/console.h"

namespace torvale {

namespace {

constexpr int PHOTO_WAIT_MS = 10000;
constexpr int INQUIRY_MESSAGE_MS = 6000;
constexpr int INQUIRY_VERDICT_WAIT_MS = 5000;

constexpr int MESSAGE = colour::LIGHT_CYAN;  // the incidents' own texts
constexpr int IN_THE_PHOTO = colour::LIGHT_RED + colour::BLINK;

// The blinking banners of the photo and the inquiry: a set-always colour on
// a monochrome screen so that they blink there too.
void BlinkingBanner(const Settings& settings) {
  SetTextColor(settings.colorMonitor == 'Y' ? colour::LIGHT_CYAN + colour::BLINK
                                            : colour::TEXT + colour::BLINK);
}

void ShowPhotoSign(const Settings& settings) {
  GotoXY(35, 13);
  BlinkingBanner(settings);
  Write("PHOTO FINISH  ");
  SetTextColor(settings.colorMonitor == 'Y' ? MESSAGE : colour::TEXT);
}

// The horses in the photo, from position `from` to `to`, blinking.
void ShowTied(const Settings& settings, const PhotoRecord& photo, int column, int from, int to) {
  GotoXY(column, 13);
  InColour(settings, IN_THE_PHOTO);
  Write(Num(photo.standing[from]));
  for (int k = from + 1; k <= to; ++k)
    Write(" & " + Num(photo.standing[k]));
}

// Once for every horse found in a photo, as the stewards find them.
void ShowPhotoSigns(const Settings& settings, int tied) {
  for (int i = 0; i < tied; ++i)
    ShowPhotoSign(settings);
}

}  // namespace

void ShowSlowBreak(const Settings& settings, const Card& card, int h) {
  ClearColumns(13, 30, SCREEN_COLUMNS);
  InColour(settings, MESSAGE);
  Write("#");
  Write(Num(h));
  Write(" ");
  Write(card.horseNameTrim[h]);
  Write(" Broke Slowly Out Of The Gate!");
  SetTextColor(colour::TEXT);
}

void ShowLostJockey(const Settings& settings, const Card& card, ScreenScratch& screen, int h) {
  GotoXY(38, 13);
  InColour(settings, MESSAGE);
  Write("# " + Num(h) + " " + card.horseNameTrim[h].str() + "," + " HAS LOST HIS JOCKEY !");
  SetTextColor(colour::TEXT);
  RaceWait(settings, screen, CALL_DELAY_MS);
}

void ShowPhoto(const Settings& settings, ScreenScratch& screen, const PhotoRecord& photo) {
  InColour(settings, colour::LABEL);  // the order the photo is judged on
  for (int k = 1; k <= FIELD_SIZE; ++k)
    WriteAt(49 + 4 * (k - 1), 13, Num(photo.standing[k]));

  ShowPhotoSigns(settings, photo.tiedFirst);
  if (photo.tiedFirst >= 1) {
    ShowTied(settings, photo, 49, 1, 1 + photo.tiedFirst);
  } else {
    ShowPhotoSigns(settings, photo.tiedSecond);
    if (photo.tiedSecond >= 1) ShowTied(settings, photo, 53, 2, 2 + photo.tiedSecond);
  }
  if (photo.lookedForThird) {
    ShowPhotoSigns(settings, photo.tiedThird);
    if (photo.tiedThird >= 1) ShowTied(settings, photo, 57, 3, 3 + photo.tiedThird);
  }
  SetTextColor(colour::TEXT);
  RaceWait(settings, screen, PHOTO_WAIT_MS);
}

void ShowInquiry(const Settings& settings, const Card& card, ScreenScratch& screen,
                 const InquiryRecord& inquiry) {
  if (!inquiry.held) return;
  if (inquiry.lodged) {
    const int h = inquiry.horse;
    ClearColumns(15, 1, SCREEN_COLUMNS);
    BlinkingBanner(settings);
    Write(" INQUIRY... ");
    InColour(settings, MESSAGE);
    Write("A Foul Has Been Lodged Against  # " + Num(h) + "  " + card.horseNameTrim[h].str());
    SetTextColor(colour::TEXT);
    RaceWait(settings, screen, INQUIRY_MESSAGE_MS);

    const std::string verdict = inquiry.upheld
                                    ? "  # " + Num(h) + " " + card.horseNameTrim[h].str() +
                                          " Has Been Disqualified And Placed 4th"
                                    : "  NO FOUL ALLOWED";
    RaceWait(settings, screen, INQUIRY_VERDICT_WAIT_MS);
    ClearColumns(15, 1, SCREEN_COLUMNS);
    RaceWait(settings, screen, CALL_DELAY_MS);
    InColour(settings, MESSAGE);
    Write(verdict);
    SetTextColor(colour::TEXT);
    RaceWait(settings, screen, INQUIRY_MESSAGE_MS);
  }

  ClearColumns(13, 1, SCREEN_COLUMNS);
  ClearColumns(15, 1, SCREEN_COLUMNS);
  RaceWait(settings, screen, CALL_DELAY_MS);
}

}  // namespace torvale
