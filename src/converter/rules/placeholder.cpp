// Filled by the rule tables and their parsers.
