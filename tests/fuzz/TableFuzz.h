#pragma once

#include <string_view>

namespace pbfuzz {

// Feeds one input to the data loaders. The input's first line names what reads
// it: a table ("debug", "switches", "game", "hud", "badges", "modes", "particles",
// "paths", "sounds"), the sprite catalogue ("sprites"), a replay file
// ("replay"), a save box's values ("save": a record, saved in memory;
// "boxfile": "key<TAB>value" rows of a real box file, opened; "boxsave": the
// same rows as changes a box on disk saves), or "text" for the language text
// formatter; the rest is the text. Bad data must end in an error
// naming the file (and short), a repaired save box or a text shown as it is;
// anything else escapes as a finding. Answers whether what it read loaded
// (false when it was refused, or names no reader).
bool feedDataLoaders(std::string_view input);
// One reader alone, fed the text without its first line ("boxrows": the
// box file's rows read from memory; "savedrun": a record holding
// "savedGame" and "savedGameStats", as resuming takes them back).
bool feedReader(std::string_view reader, std::string_view text);

}  // namespace pbfuzz
