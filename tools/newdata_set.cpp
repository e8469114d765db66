// A fresh data set: 110 horses in five classes, 24 jockeys, an empty player
// database and the settings of day 1.
#include "newdata_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <system_error>

#include "data/new_set.h"
#include "headless_day.h"
#include "settlement/journal.h"
#include "shell/fatal.h"
#include "shell/file_ops.h"
#include "shell/game_state.h"

namespace torvale::newdata {

namespace {

// --- Names ----------------------------------------------------------------
// Two-word names are an adjective and a noun; a few horses get one word.
// Words are plain ASCII, so the names read the same in the old character set.
constexpr std::array<std::string_view, 50> NAME_ADJECTIVES = {
    "Golden",  "Silver",   "Midnight", "Royal",   "Lucky",    "Bold",    "Swift",    "Wild",
    "Proud",   "Quiet",    "Flying",   "Rapid",   "Crimson",  "Velvet",  "Gallant",  "Noble",
    "Brave",   "Dusty",    "Misty",    "Sunny",   "Winter",   "Summer",  "Autumn",   "Copper",
    "Iron",    "Desert",   "Ocean",    "Prairie", "Highland", "Western", "Southern", "Eastern",
    "Hidden",  "Secret",   "Silent",   "Roving",  "Restless", "Merry",   "Dashing",  "Shining",
    "Blazing", "Lonesome", "Scarlet",  "Emerald", "Sapphire", "Amber",   "Ivory",    "Smoky",
    "Lively",  "Distant"};

constexpr std::array<std::string_view, 50> NAME_NOUNS = {
    "Arrow",   "Comet",    "Legend",   "Spirit",  "Storm",    "Dream",   "Harbor",   "Flame",
    "Echo",    "Baron",    "Lady",     "Prince",  "Duchess",  "Rebel",   "Rambler",  "Ranger",
    "Runner",  "Whisper",  "Thunder",  "Breeze",  "Tempest",  "Voyager", "Jewel",    "Sparrow",
    "Falcon",  "Banner",   "Meadow",   "Monarch", "Rocket",   "Outlaw",  "Wanderer", "Promise",
    "Fortune", "Treasure", "Cavalier", "Trooper", "Minstrel", "Gambler", "Pilot",    "Bandit",
    "Sky",     "Mist",     "Star",     "Lass",    "River",    "Ridge",   "Crown",    "Knight",
    "Glory",   "Victory"};

constexpr std::array<std::string_view, 30> ONE_WORD_NAMES = {
    "Kestrel",    "Tamarind",   "Moonraker",   "Brightwater",  "Copperfield", "Starling",
    "Marigold",   "Larkspur",   "Quicksilver", "Firelight",    "Blackthorn",  "Rosewood",
    "Windermere", "Sundance",   "Wildfire",    "Highwater",    "Hawthorn",    "Nightjar",
    "Bluebell",   "Stormcloud", "Foxglove",    "Harvester",    "Sandpiper",   "Thistledown",
    "Cinnabar",   "Northwind",  "Goldcrest",   "Merriweather", "Silverado",   "Tumbleweed"};

// Jockeys are an initial and a surname: "X. Surname" fits the 12 characters
// of the jockey's name with surnames of up to nine letters.
constexpr std::array<std::string_view, 36> JOCKEY_SURNAMES = {
    "Aldana",    "Brevik",    "Corvino",  "Dunmore",  "Esparza",   "Falkner",
    "Garrow",    "Halvorsen", "Ibarra",   "Jessop",   "Kovach",    "Lindqvist",
    "Marchetti", "Navarre",   "Okonjo",   "Pellham",  "Quintero",  "Rourke",
    "Sandoval",  "Thorne",    "Ulloa",    "Varga",    "Whitlock",  "Yarrow",
    "Zamora",    "Abernethy", "Belmonte", "Calloway", "Delacroix", "Ferrante",
    "Galvan",    "Hollins",   "Mendrano", "Oakes",    "Petrakis",  "Renwick"};
constexpr std::string_view JOCKEY_INITIALS = "ABCDEFGHJKLMNPRSTVW";

constexpr int NAME_WIDTH = 15;

std::int64_t Between(RandomSource& rng, std::int64_t low, std::int64_t high) {
  return low + rng.Draw(high - low + 1);
}

template <std::size_t N>
std::string_view Pick(RandomSource& rng, const std::array<std::string_view, N>& words) {
  return words[static_cast<std::size_t>(rng.Draw(static_cast<std::int64_t>(N)))];
}

// A name no other horse has, at most 15 characters, with single blanks only
// (the card trims a name at its first double blank).
std::string DrawHorseName(RandomSource& rng, std::set<std::string>& taken) {
  for (;;) {
    std::string name;
    if (rng.Draw(5) == 0) {
      name = std::string(Pick(rng, ONE_WORD_NAMES));
    } else {
      name = std::string(Pick(rng, NAME_ADJECTIVES));
      name += ' ';
      name += Pick(rng, NAME_NOUNS);
    }
    if (name.size() <= NAME_WIDTH && taken.insert(name).second) return name;
  }
}

// --- Class and running figures ----------------------------------------------
//
// The class scale runs 0..109 and a low rating is the better class: the race
// takes rating / 7.5 off a horse in the late going, the public backs low
// ratings, and a field averaging under 22 is a class A race. Records are
// numbered in order of class, one band of 22 records per class, so that a race
// drawn from one band is a race of one class.
//
// The running figures are set against what a race does with them. The fixed
// part of a race adds up to 5450 tenths of a length, which is a time of 1:41.0
// and a speed rating of 90; one rating point is 5 tenths. A horse's figures
// add up to a budget: segment figures 1..6 count in full, midFigure / 5 and
// lateFigure / 7.5 on top.
//
// The budgets come from what the card draw and the race do with them.
// - Only about one race in ten is drawn from a single class band; most fields
//   mix three to five classes, because a band soon runs out of horses that
//   have not run today. Whatever is much better than the rest of such a field
//   wins it, and once the set has a history the public knows that horse by
//   its record: budgets falling evenly with class made favourites of half the
//   races and horses that won most of their starts.
// - A horse that ran up front in its last races draws smaller drags in the
//   next one, so a winning run feeds itself. Even with every horse level, a
//   few won more than half of fifteen starts; any edge a horse has over its
//   usual company adds to that.
// So A and B are all but level and C is two lengths behind them: A or B
// horses meeting C horses start favourites without running away with it, and
// the public's second and third choices are the weaker ones more often.
//
// D is some thirteen lengths behind C and E another twelve behind D, so that
// the classes' own races are the slow ones of the meeting on either track. On
// the real track a race is written for a class and the class next to it, so
// nearly every class E field has a D horse or two in it, and one of them
// wins: class E races there are run at D's pace, and D has to be this far
// back for class A to be 3 to 4 s faster than class E (3.6 to 3.9 s; on the
// classic track 3.8 to 4.5).
//
// Within A, B and C the budget falls 8 tenths from the best rating to the
// worst, within D 30 and within E 160: E's best horses come close to D's
// pace, so that class E races won by E horses and those won by the D horse
// in the field make one peak of times on the real track, and E's worst are
// far behind. On the classic track nearly a third of the class E races are
// won by an A, B or C horse that the card let in, at its own pace, some 3 s
// ahead of the rest: there class E times keep two peaks. Closing that gap
// would take A and B horses several lengths apart from each other, which the
// public soon learns from their records (the favourite then wins over 40%),
// or classes so close that class A is no longer 3 s faster than class E.
// Segment figures go negative for the lower classes; that is only a slower
// horse.
//
// The rating itself costs a horse rating / 7.5 in the late going; all of that
// is given back in the budget, or the band's best ratings would be its best
// horses by some 3 tenths and the class steps larger than they look.
//
// Measured over 10,000 races on each of 8 sets after 30 and 100 days of
// history: the favourite wins 33.6-37.6% (33.6-36.3 after 30 days, 36.1-37.6
// after 100, as the public learns the horses' records). The history still
// decides a good part of it: the same figures on another history move the
// favourite by a point or two either way (on 32 more seeds, 9 of the 64 sets
// fall outside 33-38%), so that a band five points wide holds all sixteen
// only just.
//
// midFigure and lateFigure stay in 1..99 and rise with class as the public's
// rating of a horse expects (the public reads them with the class rating; they
// keep its appeal below the point where its seeding sum breaks down). They are
// part of the budget, so they move the public's money, not the horse.
//
// A running style of -2 (a closer) .. +2 (a front runner) moves up to 42
// tenths of the budget from the late segments to the early ones, so that a
// horse's place in the early going is its style more than its form, and a
// winning run feeds itself less. The closer gets more lateFigure and a little
// less midFigure, so races change shape on the way round. A closer sits far
// back and so gains most from the late closing bonus, which for a front runner
// is small; 3 tenths of budget per step of style towards the front make the
// styles win alike.
constexpr std::array<int, 6> STYLE_SHIFT = {4, 3, 1, -1, -3, -4};  // sums to 0

std::int16_t Clamp(std::int64_t v, int low, int high) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, low, high));
}

void DrawFigures(RandomSource& rng, const FigurePlan& plan, HorsePermanentRecord& horse) {
  const double cr = horse.classRating;
  const double quality = 1.0 - (cr + 0.5) / HORSE_RECORDS;  // 0..1, 1 the best
  const int style = static_cast<int>(Between(rng, -2, 2));
  const auto band = static_cast<std::size_t>(std::min<int>(horse.classRating / CLASS_BAND, 4));
  // Where the rating stands in its band: 0 the best .. 1 the worst.
  const double inBand =
      (horse.classRating - CLASS_BAND * static_cast<int>(band) + 0.5) / CLASS_BAND;
  const std::int64_t budget = plan.bandBudget[band] +
                              Nearest(plan.budgetSlope[band] * (0.5 - inBand)) +
                              plan.styleCredit * style + Nearest(plan.classCredit * cr / 7.5) +
                              Between(rng, -plan.budgetSpread, plan.budgetSpread);
  const std::int64_t typical =
      Nearest(plan.publicLow + (plan.publicHigh - plan.publicLow) * quality);
  horse.midFigure =
      Clamp(typical + 3 * style + Between(rng, -plan.publicSpread, plan.publicSpread), 1, 99);
  horse.lateFigure =
      Clamp(typical - 6 * style + Between(rng, -plan.publicSpread, plan.publicSpread), 1, 99);

  // What is left of the budget is shared out over the six segments, the
  // remainder going to the first ones.
  const std::int64_t left =
      budget - Nearest(horse.midFigure / 5.0) - Nearest(horse.lateFigure / 7.5);
  std::int64_t share = left / 6;
  if (left % 6 < 0) --share;  // rounded down, also for a negative budget
  const std::int64_t remainder = left - 6 * share;
  for (int s = 1; s <= 6; ++s) {
    const std::int64_t shift =
        Nearest(plan.styleStrength * style * STYLE_SHIFT[static_cast<std::size_t>(s - 1)]);
    const std::int64_t figure = share + (s <= remainder ? 1 : 0) + shift + Between(rng, -2, 2);
    horse.segFigure[s] = static_cast<std::int16_t>(figure);
  }
}

std::vector<HorsePermanentRecord> DrawHorses(RandomSource& rng, const FigurePlan& plan) {
  std::vector<HorsePermanentRecord> horses(HORSE_RECORDS);
  for (int first = 0; first < HORSE_RECORDS; first += CLASS_BAND) {
    // Ratings of a band rise with the record number.
    std::array<std::int16_t, CLASS_BAND> ratings{};
    for (auto& r : ratings)
      r = static_cast<std::int16_t>(first + rng.Draw(CLASS_BAND));
    std::sort(ratings.begin(), ratings.end());
    for (int k = 0; k < CLASS_BAND; ++k) {
      horses[static_cast<std::size_t>(first + k)].classRating =
          ratings[static_cast<std::size_t>(k)];
    }
  }
  for (auto& horse : horses)
    DrawFigures(rng, plan, horse);

  std::set<std::string> taken;
  for (auto& horse : horses) {
    std::string name = DrawHorseName(rng, taken);
    name.resize(NAME_WIDTH, ' ');  // names are kept at their column width
    horse.horseName = name;
  }
  return horses;
}

std::vector<JockeyRecord> DrawJockeys(RandomSource& rng) {
  std::vector<JockeyRecord> jockeys(JOCKEY_RECORDS);  // record 0 stays empty
  std::vector<std::string_view> surnames(JOCKEY_SURNAMES.begin(), JOCKEY_SURNAMES.end());
  for (int j = 1; j <= JOCKEY_COUNT; ++j) {
    // Each surname is used once, so the names are distinct.
    const auto k = static_cast<std::size_t>(rng.Draw(static_cast<std::int64_t>(surnames.size())));
    const char initial = JOCKEY_INITIALS[static_cast<std::size_t>(
        rng.Draw(static_cast<std::int64_t>(JOCKEY_INITIALS.size())))];
    jockeys[static_cast<std::size_t>(j)].name =
        std::string(1, initial) + ". " + std::string(surnames[k]);
    surnames.erase(surnames.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return jockeys;
}

// A horse that has not raced: every past race has post 0, which is what the
// form, the card and the race take for "no such race". The class letters of
// the empty races are blanks, like the class letters of the empty career
// slots, so that nothing unprintable is ever carried along when the game
// moves past races down a line.
HorseRaceRecord UnracedHorse() {
  HorseRaceRecord r;
  r.ppClass.Fill(' ');
  return r;
}

template <class Record, class Encode>
DataFileImage Image(const char* name, const std::vector<Record>& records, Encode encode) {
  DataFileImage image{name, {}};
  for (const Record& r : records) {
    const auto bytes = encode(r);
    image.bytes.insert(image.bytes.end(), bytes.begin(), bytes.end());
  }
  return image;
}

// --- Writing ----------------------------------------------------------------

std::string Shown(const std::filesystem::path& p) { return p.string(); }

}  // namespace

DataSet BuildDataSet(RandomSource& rng, const FigurePlan& plan) {
  DataSet set;
  set.settings = SettingsRecord{};  // day 1, colour and sound on
  set.settings.dayNumber = 1;
  set.settings.colorMonitor = 'Y';
  set.settings.soundOn = 'Y';
  set.settings.lastField = 'Y';
  set.horses = DrawHorses(rng, plan);
  set.races.assign(HORSE_RECORDS, UnracedHorse());
  set.careers.assign(HORSE_RECORDS, HorseCareerRecord{});  // next slot 1, no entries
  set.jockeys = DrawJockeys(rng);
  set.players.assign(PLAYER_RECORDS, PlayerRecord{});  // initials "   ": free
  return set;
}

DataImages EncodeDataSet(const DataSet& set) {
  return {
      Image(SETTINGS_FILE, std::vector<SettingsRecord>{set.settings}, EncodeSettings),
      Image(HORSE_PERMANENT_FILE, set.horses, EncodeHorsePermanent),
      Image(HORSE_RACE_FILE, set.races, EncodeHorseRace),
      Image(HORSE_CAREER_FILE, set.careers, EncodeHorseCareer),
      Image(JOCKEY_FILE, set.jockeys, EncodeJockey),
      Image(PLAYER_FILE, set.players, EncodePlayer),
  };
}

std::vector<std::filesystem::path> ExistingDataFiles() {
  std::vector<std::filesystem::path> found;
  for (const char* name : {SETTINGS_FILE, HORSE_PERMANENT_FILE, HORSE_RACE_FILE, HORSE_CAREER_FILE,
                           JOCKEY_FILE, PLAYER_FILE}) {
    const std::filesystem::path p = DataFilePath(name);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) found.push_back(p);
  }
  return found;
}

void MakeDataFolder() {
  const std::filesystem::path folder = DataFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw FatalError("cannot create the folder " + Shown(folder) + ": " + ec.message());
  if (!std::filesystem::is_directory(folder, ec)) {
    throw FatalError("cannot write into " + Shown(folder) + ": it is not a folder");
  }
}

void RefuseExistingSet(bool replace) {
  const std::vector<std::filesystem::path> existing = ExistingDataFiles();
  if (!existing.empty() && !replace) {
    std::string names;
    for (const auto& p : existing)
      names += "\n  " + Shown(p);
    throw FatalError(Shown(DataFolder()) + " already holds data files:" + names +
                     "\nNothing was written. Give --force to replace them with a fresh set.");
  }
}

void WriteDataSet(const DataSet& set, bool replace) {
  WriteDataImages(EncodeDataSet(set), replace);
}

void WriteDataImages(const DataImages& images, bool replace) {
  MakeDataFolder();
  // Held until the new set is in place: no game starts on half of it, and
  // none plays on while its set is replaced.
  const FolderLock lock = LockDataFolder(FolderWriter::NewData);
  RefuseExistingSet(replace);
  newset::PutInPlace(images);
}

std::int16_t PlayHistory(DataImages& images, int days, RandomSource& rng,
                         const std::function<void(int day)>& afterDay, Track track) {
  // Nobody watches these races, and their files are in memory.
  world::HeadlessConsole headless;
  UseDataImages(&images);
  struct Restore {
    ~Restore() { UseDataImages(nullptr); }
  } restore;
  std::int16_t day = 1;
  for (int d = 1; d <= days; ++d) {
    GameState gs = world::HeadlessDay(day, 0, track);
    gs.rng = rng;
    world::PlayHeadlessDay(gs);
    rng = gs.rng;
    day = ReadSettings().dayNumber;
    if (afterDay) afterDay(d);
  }
  return day;
}

}  // namespace torvale::newdata
