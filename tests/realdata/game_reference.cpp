// Parsing the reference tables: markdown rows of numbers, name lists with flags.
#include "game_reference.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace realdata {
namespace {

// Reads markdown tables and plain name lists into one GameSet for each game. Rows picks the table
// rows under a heading and splits them with Cells; NumberList and Monsters then turn cells into
// numbers and pass over rows that do not parse, which is how table headers drop out. None of these
// helpers reports a file it cannot open. LoadReference finds that out at the end, when a set it
// needs is still empty.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream s(row);
  std::string cell;
  std::getline(s, cell, '|');  // before the first bar
  while (std::getline(s, cell, '|')) {
    size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
    // A blank cell is kept as an empty string, so the columns after it keep their positions.
    cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
  }
  return cells;
}

// "5", "20-24", "28, 33" -> the numbers; false when the cell is not a list of numbers.
bool NumberList(const std::string& cell, std::set<int>& out) {
  // Numbers are gathered here first, so a cell that fails halfway, such as "28, x", adds nothing
  // to out.
  std::set<int> found;
  std::stringstream s(cell);
  std::string part;
  while (std::getline(s, part, ',')) {
    size_t a = part.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    part = part.substr(a);
    size_t dash = part.find('-');
    try {
      size_t used = 0;
      // For "20-24" stoi stops at the dash with lo = 20, and the text after the dash gives hi =
      // 24. Without a dash the whole part must be used up, so "5 x" is refused; a word or "---"
      // makes stoi throw and ends in the catch.
      int lo = std::stoi(part, &used);
      int hi = lo;
      if (dash != std::string::npos) hi = std::stoi(part.substr(dash + 1));
      else if (used != part.size()) return false;
      for (int v = lo; v <= hi; ++v) found.insert(v);
    } catch (...) {
      return false;
    }
  }
  if (found.empty()) return false;
  out.insert(found.begin(), found.end());
  return true;
}

// Rows of the tables under the "## " headings that start with `heading`.
std::vector<std::vector<std::string>> Rows(const std::string& path, const std::string& heading) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream f(path);
  std::string line;
  bool inside = false;
  while (std::getline(f, line)) {
    // Each "## " line opens or closes the section, while a deeper "### " heading leaves it as it
    // is. The match is by prefix, so "DOOM" also takes a heading that goes on after it.
    if (line.rfind("## ", 0) == 0) inside = line.rfind("## " + heading, 0) == 0;
    else if (inside && line.rfind("|", 0) == 0) rows.push_back(Cells(line));
  }
  return rows;
}

// The names flagged orig in a list of "NAME [SIZE] FLAG" lines.
void NameList(const std::string& path, std::set<std::string>& orig) {
  std::ifstream f(path);
  std::string field, line;
  while (std::getline(f, line)) {
    std::stringstream s(line);
    std::vector<std::string> words;
    while (s >> field) words.push_back(field);
    if (words.size() < 2) continue;
    // Taking the last word as the flag lets lines with and without a size be read alike.
    if (words.back() == "orig") orig.insert(words.front());
  }
}

// Rows whose category cell (column 3) is "monster": HP, radius, height in
// columns 7 to 9.
void Monsters(const std::vector<std::vector<std::string>>& rows, std::map<int, Monster>& out) {
  for (const auto& row : rows) {
    if (row.size() < 9 || row[2] != "monster") continue;
    try {
      // The right-hand side is evaluated before the map is touched, so a row with an unreadable
      // figure leaves no half-filled entry.
      out[std::stoi(row[0])] = {std::stoi(row[6]), std::stoi(row[7]), std::stoi(row[8])};
    } catch (...) {
    }
  }
}

}  // namespace

std::string ReferenceDir() { return std::string(VV_SOURCE_DIR) + "/../shared/reference"; }

std::optional<Reference> LoadReference(const std::string& dir, std::string& error) {
  Reference r;
  for (const auto& row : Rows(dir + "/things.md", "DOOM")) {
    std::set<int> n;
    if (row.size() < 4 || !NumberList(row[0], n)) continue;
    // One table serves both DOOM games: every row counts for DOOM II, and those whose fourth cell
    // starts with "both" count for DOOM too.
    r.doom2.things.insert(n.begin(), n.end());
    if (row[3].rfind("both", 0) == 0) r.doom.things.insert(n.begin(), n.end());
  }
  for (const auto& row : Rows(dir + "/things.md", "HERETIC")) {
    if (!row.empty()) NumberList(row[0], r.heretic.things);
  }
  Monsters(Rows(dir + "/things.md", "DOOM"), r.doom2.monsters);
  // DOOM's monsters are picked out of DOOM II's by type, so doom.things must be filled before
  // this.
  for (const auto& [type, m] : r.doom2.monsters) {
    if (r.doom.things.count(type)) r.doom.monsters[type] = m;
  }
  Monsters(Rows(dir + "/things.md", "HERETIC"), r.heretic.monsters);
  for (const auto& row : Rows(dir + "/linedefs.md", "DOOM / DOOM II")) {
    if (!row.empty()) NumberList(row[0], r.doom.linedefs);
  }
  for (const auto& row : Rows(dir + "/linedefs.md", "HERETIC")) {
    if (!row.empty()) NumberList(row[0], r.heretic.linedefs);
  }
  // Sector rows name ranges; the "unknown" rows list what the game lacks.
  for (const auto& [heading, target] : {std::pair<const char*, std::set<int>*>{"DOOM / DOOM II", &r.doom.sectors},
                                        {"HERETIC", &r.heretic.sectors}}) {
    for (const auto& row : Rows(dir + "/sectors.md", heading)) {
      if (row.size() >= 2 && row[1].rfind("unknown", 0) != 0) NumberList(row[0], *target);
    }
  }
  // The linedef and sector tables are shared by the two DOOM games, so these copies have to come
  // after the loops that fill DOOM's sets.
  r.doom2.linedefs = r.doom.linedefs;
  r.doom2.sectors = r.doom.sectors;
  NameList(dir + "/textures-doom.txt", r.doom.textures);
  NameList(dir + "/textures-doom2.txt", r.doom2.textures);
  NameList(dir + "/textures-heretic.txt", r.heretic.textures);
  NameList(dir + "/flats-doom.txt", r.doom.flats);
  NameList(dir + "/flats-doom2.txt", r.doom2.flats);
  NameList(dir + "/flats-heretic.txt", r.heretic.flats);
  // An unopened file, a renamed heading or a list without "orig" flags shows up here as an empty
  // set. The monsters maps are not looked at.
  for (const GameSet* g : {&r.doom, &r.doom2, &r.heretic}) {
    if (g->things.empty() || g->linedefs.empty() || g->sectors.empty() || g->textures.empty() || g->flats.empty()) {
      error = "the reference tables in " + dir + " are missing or unreadable";
      return std::nullopt;
    }
  }
  return r;
}

}  // namespace realdata
