// Filled by the conversion engine.
