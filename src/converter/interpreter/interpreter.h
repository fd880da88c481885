// RunInterpreter, the reader of the whole argument stream.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnolt_state.h"

namespace varnolt {

// The section a header token ("[" and up to three characters) selects.
std::optional<Section> SectionFromHeader(std::string_view token);

// Reads the stream to its end; then sourceName and destName are set and no
// response file is open. Fatal errors unwind as FatalErrorSignal with the
// stream left where the error arose.
void RunInterpreter(VarnoltState& state);

// The value of a symbol that names a file, in the user's spelling (the
// environment's value where no argument or response file defines it); empty
// when undefined. A name too long to hold is refused, never cut.
std::string FileNameValue(VarnoltState& state, std::string_view symbol);

// A symbol's value (LookupSymbol); the name counts as read from then on.
std::string ReadSymbol(VarnoltState& state, std::string_view name);

// The symbols that the command line defined and nothing read, each once, in
// the order given.
std::vector<std::string> UnusedSymbols(const VarnoltState& state);

}  // namespace varnolt
