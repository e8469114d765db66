// The six record files that carry the season from day to day, the journal
// through which a change of several records is made whole, and the
// race-card set-up that reads them.
//
// Each file is a plain sequence of fixed-size records with no header; record
// n starts at byte n * size. Integers are 16-bit little-endian, texts are a
// length byte followed by their capacity in bytes (zeros after the text),
// money is the 6-byte real. Every Read/Write operation opens the file,
// transfers one whole record at its position and closes the file again; any
// failure is fatal (FatalError) and names the file and the operation.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/data_folder.h"
#include "shell/game_state.h"
#include "shell/table.h"
#include "shell/text.h"

namespace torvale {

inline constexpr const char* SETTINGS_FILE = "R1.DAT";
inline constexpr const char* HORSE_PERMANENT_FILE = "HPD.Dat";
inline constexpr const char* HORSE_RACE_FILE = "HRD.Dat";
inline constexpr const char* HORSE_CAREER_FILE = "HCD.Dat";
inline constexpr const char* JOCKEY_FILE = "J1.dat";
inline constexpr const char* PLAYER_FILE = "P1.DAT";
// The race log beside them: lines of CSV that only grow, one a horse of
// every official race and one a ticket; made by the post-race update when
// the first race is logged.
inline constexpr const char* RACES_LOG = "races.csv";
inline constexpr const char* TICKETS_LOG = "tickets.csv";
// The track the folder races on (data/track_choice.h): one word, "real" or
// "classic"; a folder without it plays classic.
inline constexpr const char* TRACK_FILE = "TRACK.TXT";
// The real track's daily double and pick tickets bought and not yet run to
// their last leg (data/live_tickets.cpp): one record, written with the
// players' bankrolls through the journal. A set without it has none.
inline constexpr const char* LIVE_TICKETS_FILE = "LIVE.DAT";

inline constexpr int SETTINGS_RECORD_SIZE = 5;
inline constexpr int HORSE_PERMANENT_RECORD_SIZE = 42;
inline constexpr int HORSE_RACE_RECORD_SIZE = 269;
inline constexpr int HORSE_CAREER_RECORD_SIZE = 752;
inline constexpr int JOCKEY_RECORD_SIZE = 21;
inline constexpr int PLAYER_RECORD_SIZE = 38;
inline constexpr int LIVE_TICKET_SIZE = 16;
inline constexpr int LIVE_TICKETS_RECORD_SIZE = 6 + LIVE_TICKETS * LIVE_TICKET_SIZE;

inline constexpr int HORSE_RECORDS = 110;   // 0..109
inline constexpr int JOCKEY_RECORDS = 25;   // 1..24; record 0 unused
inline constexpr int PLAYER_RECORDS = 100;  // 5..99; 1..4 spare; 0 unused
inline constexpr int JOCKEY_COUNT = 24;
inline constexpr int CAREER_SLOTS = 50;

// "R1.DAT": the settings of the next run.
struct SettingsRecord {
  std::int16_t dayNumber = 1;  // of the next run, 1..99
  char colorMonitor = 'Y';
  char soundOn = 'Y';
  char lastField = 'Y';  // always written as 'Y', never read
  friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// "HPD.Dat": a horse's permanent data; the game never changes it.
struct HorsePermanentRecord {
  Text<15> horseName;  // padded with blanks to 15
  Table<std::int16_t, 6> segFigure;
  Table<std::int16_t, 4> unread;  // carried in the layout, not read by the game
  std::int16_t lateFigure = 0;
  std::int16_t midFigure = 0;
  std::int16_t classRating = 0;  // 0..109
  friend bool operator==(const HorsePermanentRecord&, const HorsePermanentRecord&) = default;
};

// "HRD.Dat": a horse's three most recent races (r = 3 the most recent) and
// its counts. Fields are those of the game state of the same names.
struct HorseRaceRecord {
  PerPast<char> ppClass;
  PerPast<Text<5>> ppJockeyName;
  PerPast<std::int16_t> ppJockeyNo;
  PerPast<std::int16_t> ppWeight;
  PerPast<Text<5>> ppRaceLabel;
  PerPast<Text<4>> ppTime1;
  PerPast<Text<6>> ppTime2;
  PerPast<Text<6>> ppTime3;
  PerPast<Text<4>> ppOdds;
  PerPast<std::int16_t> ppPost;  // 0 = no such race
  PerCall<PerPast<std::int16_t>> ppCallPos;
  PerCall<PerPast<Text<3>>> ppCallLen;
  PerPast<std::int16_t> ppRating;
  std::int16_t careerStarts = 0;
  std::int16_t careerWins = 0;
  std::int16_t careerPlaces = 0;
  std::int16_t careerShows = 0;
  friend bool operator==(const HorseRaceRecord&, const HorseRaceRecord&) = default;
};

// One race of a horse's career ring.
struct CareerEntry {
  Text<5> raceLabel;
  std::int16_t position = 0;  // 0 = empty slot
  Text<3> lengths;
  std::int16_t rating = 0;
  char classLetter = ' ';
  friend bool operator==(const CareerEntry&, const CareerEntry&) = default;
};

// "HCD.Dat": a ring of the horse's last 50 races.
struct HorseCareerRecord {
  std::int16_t nextSlot = 1;  // the slot before it holds the most recent race
  Table<CareerEntry, CAREER_SLOTS> entries;
  friend bool operator==(const HorseCareerRecord&, const HorseCareerRecord&) = default;
};

// "J1.dat": a jockey and his counts.
struct JockeyRecord {
  Text<12> name;
  std::int16_t mounts = 0;
  std::int16_t wins = 0;
  std::int16_t seconds = 0;
  std::int16_t thirds = 0;
  friend bool operator==(const JockeyRecord&, const JockeyRecord&) = default;
};

// "P1.DAT": a player; initials of three blanks mark a free record.
struct PlayerRecord {
  Text<3> initials{"   "};
  double borrowed = 0.0;  // counts the starting stake
  double bankroll = 0.0;
  std::int16_t daysPlayed = 0;
  std::int16_t racesPlayed = 0;
  double highRace = 0.0;
  double highSeason = 0.0;
  double highDay = 0.0;
  friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

// "LIVE.DAT": the live tickets as the end of the last race left them, each
// with its player's record number in the player file for `player` (the
// player of the day is gone once the game stops), and the day and race
// whose update wrote them. The count, the day and the race first (16 bits
// each), then each ticket: the record number (16 bits), the kind, the four
// legs' bit masks, the stake (6-byte real), the first leg's race (16 bits)
// and a zero byte; the places past the count are zeros. All zeros: none
// live.
struct LiveTicketsRecord {
  Table<ExoticTicket, LIVE_TICKETS> ticket;
  std::int16_t count = 0;
  std::int16_t day = 0;
  std::int16_t race = 0;
};

// --- Codecs: a record to and from its exact byte layout ------------------
using SettingsBytes = std::array<std::uint8_t, SETTINGS_RECORD_SIZE>;
using HorsePermanentBytes = std::array<std::uint8_t, HORSE_PERMANENT_RECORD_SIZE>;
using HorseRaceBytes = std::array<std::uint8_t, HORSE_RACE_RECORD_SIZE>;
using HorseCareerBytes = std::array<std::uint8_t, HORSE_CAREER_RECORD_SIZE>;
using JockeyBytes = std::array<std::uint8_t, JOCKEY_RECORD_SIZE>;
using PlayerBytes = std::array<std::uint8_t, PLAYER_RECORD_SIZE>;

SettingsBytes EncodeSettings(const SettingsRecord& r);
SettingsRecord DecodeSettings(const SettingsBytes& b);
HorsePermanentBytes EncodeHorsePermanent(const HorsePermanentRecord& r);
HorsePermanentRecord DecodeHorsePermanent(const HorsePermanentBytes& b);
HorseRaceBytes EncodeHorseRace(const HorseRaceRecord& r);
HorseRaceRecord DecodeHorseRace(const HorseRaceBytes& b);
HorseCareerBytes EncodeHorseCareer(const HorseCareerRecord& r);
HorseCareerRecord DecodeHorseCareer(const HorseCareerBytes& b);
JockeyBytes EncodeJockey(const JockeyRecord& r);
JockeyRecord DecodeJockey(const JockeyBytes& b);
PlayerBytes EncodePlayer(const PlayerRecord& r);
PlayerRecord DecodePlayer(const PlayerBytes& b);
using LiveTicketsBytes = std::array<std::uint8_t, LIVE_TICKETS_RECORD_SIZE>;
LiveTicketsBytes EncodeLiveTickets(const LiveTicketsRecord& r);
LiveTicketsRecord DecodeLiveTickets(const LiveTicketsBytes& b);

// --- File access -----------------------------------------------------------
// The six files live in DataFolder() (shell/data_folder.h).

// The path of a data file in the folder: the name as the game spells it if
// such a file exists, else the first file whose name differs only in case
// (a set copied from an old PC disk may say "HPD.DAT" or "hpd.dat"), else the
// name as spelled.
std::filesystem::path DataFilePath(const std::string& name);

// A file of the set longer than its records holds something that is none
// of this game's (or a planted file as large as a disk): a FatalError from
// its size alone, before a byte of it is read. `name` is the file's name as
// the game spells it, `path` where it was found.
void RefuseLongerThanItsRecords(const std::filesystem::path& path, const std::string& name,
                                long long size);

SettingsRecord ReadSettings();
// Creates the settings file anew with exactly this record. It is written to a
// temporary file that is then renamed over the old one, so a crash leaves
// either the old settings or the new ones, never an empty file. The new file
// keeps the old one's permissions; a settings file that is read-only is a
// FatalError, as any file the game cannot write, and a rewrite that fails
// leaves no temporary file behind.
void WriteSettings(const SettingsRecord& r);
// The end of such a rewrite: `fd` is the temporary file just created at
// `temp` (in the data folder). It gets `mode` when one is given, the bytes,
// a flush and a close; then it is renamed over `target` and the folder is
// flushed. Any failure removes the temporary file and is a FatalError naming
// the file and the operation.
void ReplaceWithTemporary(int fd, const std::filesystem::path& temp,
                          const std::filesystem::path& target, const std::uint8_t* bytes,
                          std::size_t size, std::optional<mode_t> mode = std::nullopt);
HorsePermanentRecord ReadHorsePermanent(int recordNo);
// The two horse files' reads check the fields that index another file or a
// table: a jockey number outside 0..24, a post or a past or career position
// outside 0..8 is a FatalError naming the file, the record and the field; a
// class letter outside 'A'..'E' reads as a blank and a next slot outside
// 1..50 as 1. (The codecs above pass every value on as it is.)
HorseRaceRecord ReadHorseRace(int recordNo);
void WriteHorseRace(int recordNo, const HorseRaceRecord& r);
// How many races the horse records have run: every race adds a start to
// each of its eight horses, and the records change with the race's log
// lines or not at all, so the count goes up by one a race, across the days
// and the day numbers' return to 1, whatever the log holds. A set kept
// from elsewhere counts from the starts its horses had.
long RacesInRecords();
// Whether the log `name` (RACES_LOG, TICKETS_LOG) is not there, empty, or
// begins with `header`, so that the lines a race adds are of its header's
// shape; a log of images in use is always one made new. Looks at the
// header's length of it and no more.
bool LogBeginsWith(const std::string& name, std::string_view header);
HorseCareerRecord ReadHorseCareer(int recordNo);
void WriteHorseCareer(int recordNo, const HorseCareerRecord& r);
JockeyRecord ReadJockey(int recordNo);
void WriteJockey(int recordNo, const JockeyRecord& r);
PlayerRecord ReadPlayer(int recordNo);
void WritePlayer(int recordNo, const PlayerRecord& r);

// The live tickets on disk: none when the file is not there (a set made
// before the real track sold them) or while images are in use. A count
// past the table, a ticket of no player record, of a kind that is not run
// over races, of no stake or of a race off the day is a FatalError naming
// the file and the field, as a damaged horse record is.
LiveTicketsRecord ReadLiveTickets();
// Makes the file, its record all zeros, when it is not there or is shorter
// than its record, so that the journal can change it as it changes any
// record (it reads what each record was first). A file made anew by a
// rename: a stop leaves no file or a file of none live, which are alike.
void MakeLiveTicketsFile();

// --- The player database ----------------------------------------------------
inline constexpr int FIRST_DATABASE_RECORD = 5;  // 5..99; 1..4 are the spares
inline constexpr int LAST_DATABASE_RECORD = 99;
inline constexpr std::string_view FREE_INITIALS = "   ";

// Where the player with these initials lives in the database.
struct PlayerLookup {
  std::int16_t recordNo = 0;
  bool found = false;
  PlayerRecord record;  // the found record (when found)
};
// The record holding these initials; else the lowest free record (three
// blanks) of 5..99; else player p's spare record p.
PlayerLookup FindPlayerRecord(std::string_view initials, int p);

// --- A data set held in memory ----------------------------------------------
// The whole bytes of one data file under the name the game spells it.
struct DataFileImage {
  std::string name;
  std::vector<std::uint8_t> bytes;
};
using DataImages = std::vector<DataFileImage>;

// While images are in use, every Read/Write operation above works on them
// instead of the data folder: the same record positions, the same fatal
// error for a missing file or a record past the end, and nothing is flushed
// because nothing is on disk. Headless tools run whole seasons this way and
// put the result on disk once, or never. nullptr goes back to the folder.
void UseDataImages(DataImages* images);
bool DataImagesInUse();
// Adds bytes at the end of the image of a log (the race log), making the
// image, with `header` first, when there is none yet.
// While a sink is set, those bytes go to it instead, for it to write out:
// a long history then holds none of its log in memory.
void AppendToImage(const std::string& name, const std::string& header, const std::string& bytes);
class LogSink {
 public:
  virtual void Append(const std::string& name, const std::string& header,
                      const std::string& bytes) = 0;

 protected:
  ~LogSink() = default;
};
// nullptr goes back to the images.
void SendLogsTo(LogSink* sink);
// The six files of the data folder, read whole, in the order of the names
// above (settings first).
DataImages ReadDataImages();

// Every file of a playable set is there, a regular file (or a link to one)
// with its full number of records that can be opened for what the game does
// with it (read, or read and write), every record of the two horse files
// passes the checks of their reads, and the folder takes the new settings
// file; otherwise a FatalError that names the file and what is wrong. A
// program that only reads the set (the tools, with no race to finish) checks
// it for reading alone, so that a season kept read-only can still be looked at.
enum class SetUse { Play, Read };
void CheckDataSet(SetUse use = SetUse::Play);
// The race logs the game appends to, when they are there, can be written:
// each a regular file (or a link to one) that is not read-only by its mode;
// otherwise a FatalError that names the log and what is wrong. A log that
// is not there yet (or a link to nothing) is made by the first race.
void CheckLogs();
// How the messages about a missing or damaged set tell the player to make
// one: "torvale-newdata" unless the program says otherwise (it knows how it
// was started, and so where its torvale-newdata is).
void SetNewDataCommand(const std::string& command);
// The sentence that ends such a message: how a fresh set is made.
std::string NoDataHint();

// The lock of the data set, held by every program that writes one: the
// game for as long as it runs (a replay too), torvale-newdata while it
// writes one. It is an advisory lock on the folder itself, which no rename
// or replacement of a file in it can release, and on every file of the set
// that is there (the six record files, the logs and TRACK.TXT), opened
// where it leads when it is a link: two folders of links to one set, or a
// folder and a link to one of its files, hold the same files, and only one
// program at a time can. It makes no file. Taking it fails with a
// FatalError while another holds it: the message says whether a game or
// torvale-newdata holds the folder, or names the file of the set that a
// program in another folder holds. The game's lock also needs the player
// file to be there, and once held, a temporary settings file left by a game
// killed during its rewrite is removed. Before anything else, what an
// interrupted torvale-newdata left is finished or undone (see
// FinishInterruptedNewSet).
enum class FolderWriter { Game, NewData };
class FolderLock;
FolderLock LockDataFolder(FolderWriter writer = FolderWriter::Game);
class FolderLock {
 public:
  explicit FolderLock(int folderFd);
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock();

 private:
  friend FolderLock LockDataFolder(FolderWriter writer);
  // Takes the files of the set too; a FatalError naming the file that
  // another program holds.
  void HoldSetFiles(FolderWriter writer);
  std::vector<int> fds_;  // the folder first, then the files of the set
};
// A file made to replace one of the set while this process holds the lock
// (the settings rewrite, the track file) is held with the set from now on:
// `fd` is the new file, locked before it is renamed into place.
void HoldWithTheSet(int fd);
// The name under which torvale-newdata writes a file of its new set before
// renaming it into place, and whether a name is one: while torvale-newdata
// holds the lock such files are there, and tell who holds it.
std::string NewDataTempName(const std::string& file);
bool IsNewDataTempName(const std::string& name);
// torvale-newdata puts a new set in place through a list of its renames,
// NEW_SET_FILE (see data/new_set.h). What a run stopped at any point left is
// put right here, under the folder's lock: with a whole list, the new set
// is put in place; with its new files and no whole list, they are removed
// and the old set stays as it was. Something that is neither (a list whose
// new files are gone, or that is no list) is a FatalError naming the folder
// and saying how to make a fresh set. Nothing is done while another program
// holds the folder, or when there is nothing to put right. The game's
// start, LockDataFolder, CheckDataSet and the tools that read a set do it.
void FinishInterruptedNewSet();
// How a message about a set that cannot be put right tells the player to
// replace it: the command that makes a fresh one over it.
std::string FreshSetHint();

// --- Paths a player gives for a program's own output ------------------------
// A recording, a chart: a file a program writes where the player says. Such
// a path must never name a file of a set, whatever way it reaches it.

struct SetName;  // below, with every name a set keeps in its folder
// The entry `name` is, or is derived from; nullptr when it is none of them.
const SetName* SetNameOf(const std::string& name);

// Why a program must not write its file at `path` (`what` is "the
// recording", "the chart"): the path leads (through a link at its name or
// in its folders, in any case of its name, or as a hard link: the same
// file as one of the current data folder's) to a file of a set, or to what
// is no file (a folder, a FIFO, a device), or, unless `replace`, to a file
// that is already there. A sentence naming the path and what it is; empty
// when the path is free. Nothing is opened: it only looks.
std::string RefusedOutputPath(const std::filesystem::path& path, const std::string& what,
                              bool replace);

// Horse h of the card to and from its race-data record.
void LoadHorseRace(Card& card, int h, const HorseRaceRecord& r);
HorseRaceRecord StoreHorseRace(const Card& card, int h);

// --- The journal -------------------------------------------------------------
// The journal makes a change of records all or nothing across the
// files it writes: the post-race update of four files (and the live
// tickets' record on the real track), the player's record written at
// registration, and the refund at start of the tickets a stop left live.
//
// Every record the change will make is first written, whole, to a journal
// file in the data folder, which is flushed; only then are the records
// written in place, the files flushed and the journal removed. A complete
// journal found at start is applied again (writing the same whole records
// twice changes nothing); one that was cut off while being written is
// dropped, and the files never saw any of it. The record files keep their
// layouts: the journal is a file of its own beside them.
//
// A journal says which set and which point of it it was written for: a
// digest of the permanent horse file (which no game changes), the settings
// record as the day had it, the day and race it records, and each record
// as it was before the change. It is applied only where the set is that
// set and every byte of every record it changes is still as it was, or
// already as the journal makes it. Anything else found under its name (a
// journal of another set or of another point, something that is not a
// regular file, a file larger than any journal) is set aside under a name
// that says why, and the player is told.
namespace journal {

inline constexpr const char* JOURNAL_FILE = "UPDATE.JNL";

// The files a journal may change, by the code its entries carry.
enum class FileCode : std::uint8_t {
  HorseRace = 'R',
  Jockey = 'J',
  Player = 'P',
  HorseCareer = 'C',
  LiveTickets = 'V',  // LIVE_TICKETS_FILE, its one record
};

struct Entry {
  FileCode file;
  int recordNo;
  std::vector<std::uint8_t> bytes;  // the whole record in its file layout
};

// Lines a change adds at the end of a log beside the record files (the race
// log): written with the records, all or nothing. The journal holds them
// with the length the log had, so that applying them again first cuts the
// log back to that length: a log is never given a race twice. A log that is
// not there yet is made afresh with `header` first; one that is there is
// written where it is, through a link as the record files are.
enum class LogCode : std::uint8_t {
  Races = 'L',    // RACES_LOG
  Tickets = 'T',  // TICKETS_LOG
};
struct LogLines {
  LogCode log;
  std::string header;  // the first line of a new log
  std::string lines;   // empty: nothing to add
};

// What a journal records: a race of a day, or (race 0) a registration.
struct Point {
  int day = 0;
  int race = 0;
};

// What a journal ties a change to, and a recording the day it records:
// which set this is (a digest of the permanent horse file, which no game
// changes) and where it stands (the settings record, the day to be played
// among them).
struct SetPoint {
  std::uint64_t set = 0;
  SettingsBytes settings{};
};
SetPoint CurrentSetPoint();

// The largest journal a race can write (every horse, jockey and career of
// the field and every player, and the lines of both logs): a larger file is
// none of ours and is not read.
std::size_t LargestJournal();

// Writes the journal, applies the entries in their order and removes the
// journal. Ctrl-C, SIGTERM and SIGHUP are held back until it is done.
void Commit(const Point& point, const std::vector<Entry>& entries,
            const std::vector<LogLines>& logs = {});
// The start-of-day recovery: true when a complete journal was applied. Stop
// signals are held only while it is applied, never while one is looked
// for, opened or read.
bool Recover();
// What is under the journal's name (in any case) for Recover to apply, drop
// or set aside; empty when nothing is. Nothing is opened or followed.
std::filesystem::path Pending();
// What the last Recover set aside, and why, as the player is to be told
// once the screen is his terminal again; empty when nothing was.
std::string SetAsideNotice();

// Tests only: called after each write of the commit with its number: the
// journal's entries 1..n (the records, then the logs' lines), its closing
// mark n + 1, the records and the lines written in place n + 2 .. 2n + 1,
// the removal of the journal 2n + 2. A test stops the
// process there to see what a crash at that moment leaves.
using WriteHook = void (*)(int step);
void SetWriteHook(WriteHook hook);

}  // namespace journal

// --- What a set is made of ----------------------------------------------------
// The file through which torvale-newdata puts a new set in place.
inline constexpr const char* NEW_SET_FILE = "NEWSET.JNL";

// Every name under which a set keeps something in its folder, as the game
// spells it (a name that differs only in case is the same file, as for the
// data files): the six record files, the two logs, the track file, the
// journal, the live tickets, torvale-newdata's list and the printer file.
// `held` marks those that the set's lock holds wherever a link leads: the
// files that carry the season from day to day (the others are made afresh
// in the folder itself, which the lock holds, or are the player's printer;
// the live tickets are made there by their first ticket, and are empty
// again once the day is over). The record files are
// what makes a folder a set's. A name more is one line here: the lock, the
// new set's list and the check of output paths all read this table.
struct SetName {
  const char* name;
  const char* what;  // for messages: "the player file"
  bool held;
  bool marksASet;
};
inline constexpr SetName SET_NAMES[] = {
    {SETTINGS_FILE, "the settings file", true, true},
    {HORSE_PERMANENT_FILE, "the horses' permanent file", true, true},
    {HORSE_RACE_FILE, "the horses' race file", true, true},
    {HORSE_CAREER_FILE, "the horses' career file", true, true},
    {JOCKEY_FILE, "the jockey file", true, true},
    {PLAYER_FILE, "the player file", true, true},
    {RACES_LOG, "the race log", true, false},
    {TICKETS_LOG, "the ticket log", true, false},
    {TRACK_FILE, "the track choice", true, false},
    {journal::JOURNAL_FILE, "the update journal", false, false},
    {LIVE_TICKETS_FILE, "the live tickets", false, false},
    {NEW_SET_FILE, "the new set's list of renames", false, false},
    {PRINTER_FILE, "the printer file", false, false},
};

}  // namespace torvale
