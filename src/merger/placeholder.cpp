// Filled by the graphics merger.
