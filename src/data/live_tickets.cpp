// The live tickets' record: the real track's daily double and pick tickets
// that a stop of the game between their legs must not lose.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "data/data_files.h"
#include "data/file_access.h"
#include "data/real48.h"

namespace torvale {

using files::Shown;

namespace {

// Stores the low 16 bits, low byte first: -2 becomes FE FF, which Get16 turns back into -2.
void Put16(std::uint8_t* at, int v) {
  const auto u = static_cast<std::uint16_t>(v);
  at[0] = static_cast<std::uint8_t>(u & 0xFF);
  at[1] = static_cast<std::uint8_t>(u >> 8);
}

// The result is signed, unlike that of the journal's Get16: FF FF gives -1, so a damaged count can
// come out below zero.
std::int16_t Get16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

// Tickets are numbered from 1 and follow the six bytes of count, day and race: ticket 1 starts at
// byte 6, ticket 2 at 6 + LIVE_TICKET_SIZE.
constexpr std::size_t TicketAt(int i) {
  return 6 + static_cast<std::size_t>(i - 1) * LIVE_TICKET_SIZE;
}

[[noreturn]] void Damaged(const std::filesystem::path& path, int i, const char* field) {
  throw FatalError("cannot use " + Shown(path) + ": ticket " + std::to_string(i) + " has a " +
                   field + " no ticket of the game has.\n" + NoDataHint());
}

}  // namespace

// With no tickets the record is all zeros, whatever day and race hold, so it equals the one
// MakeLiveTicketsFile writes. Slots past the count stay zero too.
LiveTicketsBytes EncodeLiveTickets(const LiveTicketsRecord& r) {
  LiveTicketsBytes b{};
  if (r.count == 0) return b;
  Put16(b.data(), r.count);
  Put16(b.data() + 2, r.day);
  Put16(b.data() + 4, r.race);
  for (int i = 1; i <= r.count && i <= LIVE_TICKETS; ++i) {
    const ExoticTicket& t = r.ticket[i];
    std::uint8_t* at = b.data() + TicketAt(i);
    Put16(at, t.player);
    at[2] = static_cast<std::uint8_t>(t.kind);
    for (int leg = 0; leg < 4; ++leg)
      at[3 + leg] = t.picks[static_cast<std::size_t>(leg)];
    const Real48Bytes stake = EncodeReal48(t.stake);
    // The stake fills bytes 7 to 12 of the ticket, between the four picks and the first race at
    // 13. DecodeLiveTickets must keep the same offsets.
    std::copy(stake.begin(), stake.end(), at + 7);
    Put16(at + 13, t.firstRace);
  }
  return b;
}

// Checks nothing itself; ReadLiveTickets judges the values afterwards. The loop's second bound
// keeps a damaged count from reaching past the last slot, and a negative count reads no ticket.
LiveTicketsRecord DecodeLiveTickets(const LiveTicketsBytes& b) {
  LiveTicketsRecord r;
  r.count = Get16(b.data());
  r.day = Get16(b.data() + 2);
  r.race = Get16(b.data() + 4);
  for (int i = 1; i <= r.count && i <= LIVE_TICKETS; ++i) {
    ExoticTicket& t = r.ticket[i];
    const std::uint8_t* at = b.data() + TicketAt(i);
    t.player = Get16(at);
    t.kind = static_cast<Exotic>(at[2]);
    for (int leg = 0; leg < 4; ++leg)
      t.picks[static_cast<std::size_t>(leg)] = at[3 + leg];
    t.stake = DecodeReal48(at + 7);
    t.firstRace = Get16(at + 13);
  }
  return r;
}

LiveTicketsRecord ReadLiveTickets() {
  if (DataImagesInUse()) return {};
  const std::filesystem::path path = DataFilePath(LIVE_TICKETS_FILE);
  struct stat info {};
  // Only a missing file means no tickets; after another failure of stat the read below is still
  // tried.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return {};
  LiveTicketsBytes bytes{};
  files::RecordFile file(LIVE_TICKETS_FILE, false);
  file.Read(0, bytes.data(), LIVE_TICKETS_RECORD_SIZE);
  file.Close();
  const LiveTicketsRecord r = DecodeLiveTickets(bytes);
  // Must come before the loop below, which relies on the count alone to stay inside the ticket
  // array.
  if (r.count < 0 || r.count > LIVE_TICKETS) {
    throw FatalError("cannot use " + Shown(path) + ": it counts " + std::to_string(r.count) +
                     " tickets, and no more than " + std::to_string(LIVE_TICKETS) +
                     " are ever live.\n" + NoDataHint());
  }
  for (int i = 1; i <= r.count; ++i) {
    const ExoticTicket& t = r.ticket[i];
    if (t.player < 1 || t.player >= PLAYER_RECORDS) Damaged(path, i, "player record");
    // The kind is a raw byte cast to the enum, so its range is tested before SpansRaces is asked
    // about it.
    if (static_cast<int>(t.kind) >= EXOTIC_KINDS || !SpansRaces(t.kind)) Damaged(path, i, "kind");
    // No stake of the game comes near a million dollars on one ticket.
    if (!(t.stake > 0.0 && TicketCost(t) > 0.0 && TicketCost(t) < 1e6)) Damaged(path, i, "stake");
    if (t.firstRace < 1 || t.firstRace > RACES_PER_DAY) Damaged(path, i, "first race");
  }
  return r;
}

// Leaves a file that is long enough untouched, tickets included; a missing or shorter one is
// replaced by an empty record. The journal reads a record's old bytes before changing it, and
// stops the game if the file ends too soon.
void MakeLiveTicketsFile() {
  if (DataImagesInUse()) return;
  const std::filesystem::path path = DataFilePath(LIVE_TICKETS_FILE);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && info.st_size >= LIVE_TICKETS_RECORD_SIZE) return;
  const LiveTicketsBytes none{};
  files::Rewrite(path, none.data(), none.size());
}

}  // namespace torvale
