// The texture and flat names of each game: the original games' names and
// those of their free replacement IWADs, sorted in byte order.
#include "game_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace games {

namespace {

// Tells which name lists hold a given texture or flat name, as a set of bits that is 0 when none
// does. Two constant tables, one for textures and one for flats, pair each name with its bits.
// From each table a parallel array of 64-bit keys is built at compile time, one key per name at
// the same index, so that a lookup is a binary search over plain integers followed by one read of
// the table. This works only while the tables stay in strict byte order, which a static_assert
// enforces. The state is all constant, so lookups need no setup and no locking.
struct NamedIn {
  std::string_view name;
  // The bits add up, so a name found in several lists still has one row: REDWALL has 11, which is
  // 8 + 2 + 1, and WOODMET1 has 18, which is 16 + 2. Test for one list with &, since comparing the
  // whole value would miss the shared names. Every row has at least one bit set, which leaves 0
  // free to mean that a name is not listed.
  uint8_t lists;  // NameList bits
};

// A new row has to go to its place in byte order, or the build stops. In that order '-' comes
// before the digits, the digits before the capital letters, and '_' after them: METAL, METAL-BD,
// METAL1, and MVINEGR1 before M_RDOOR. Numbers are compared as text, not by value, so MC19 stands
// before MC2 and BRICK10 before BRICK2. A name that gains another list gets the bit added to its
// present row, because a second row with the same name is refused.
constexpr NamedIn kTextureNames[] = {
    {"A-ASKIN1", 4}, {"A-ASKIN2", 4}, {"A-ASKIN3", 4}, {"A-ASKIN4", 4}, {"A-ASKIN5", 4}, {"A-BRBK28", 4},
    {"A-BRBK8", 4}, {"A-BRBRK", 4}, {"A-BRBRK2", 4}, {"A-BRICK1", 4}, {"A-BRICK2", 4}, {"A-BRICK3", 4},
    {"A-BROCK2", 4}, {"A-BROK28", 4}, {"A-BROWN1", 4}, {"A-BROWN2", 4}, {"A-BROWN3", 4}, {"A-BROWN4", 4},
    {"A-BROWN5", 4}, {"A-CAMO1", 4}, {"A-CAMO2", 4}, {"A-CAMO3", 4}, {"A-CAMO4", 4}, {"A-CAMO5", 4},
    {"A-CONCTE", 4}, {"A-DBRI1", 4}, {"A-DBRI18", 4}, {"A-DBRI2", 4}, {"A-DBRI28", 4}, {"A-DROCK1", 4},
    {"A-DROCK2", 4}, {"A-GRATE", 4}, {"A-MARBLE", 4}, {"A-MOSBK8", 4}, {"A-MOSBRI", 4}, {"A-MOSRK2", 4},
    {"A-MOSROK", 4}, {"A-MOULD", 4}, {"A-MUD", 4}, {"A-MYWOOD", 4}, {"A-PBRIK8", 4}, {"A-PBRK18", 4},
    {"A-PBRK28", 4}, {"A-POIS", 4}, {"A-RAIL1", 4}, {"A-REDROK", 4}, {"A-ROCK", 4}, {"A-TILE", 4},
    {"A-VINE1", 4}, {"A-VINE2", 4}, {"A-VINE3", 4}, {"A-VINE4", 4}, {"A-VINES", 4}, {"A-WOOD1", 4},
    {"A-YELLOW", 4}, {"AASHITTY", 2}, {"AASTINKY", 1}, {"ALTAQUA", 4}, {"AMOD1", 4}, {"AQBRIK01", 4},
    {"AQBRIK02", 4}, {"AQBRIK03", 4}, {"AQCOMP01", 4}, {"AQCONC01", 4}, {"AQCONC02", 4}, {"AQCONC03", 4},
    {"AQCONC04", 4}, {"AQCONC05", 4}, {"AQCONC06", 4}, {"AQCONC07", 4}, {"AQCONC08", 4}, {"AQCONC09", 4},
    {"AQCONC10", 4}, {"AQCONC11", 4}, {"AQCONC12", 4}, {"AQCONC13", 4}, {"AQCONC14", 4}, {"AQCONC15", 4},
    {"AQCONC16", 4}, {"AQCONC17", 4}, {"AQCONC18", 4}, {"AQDIRT01", 4}, {"AQDIRT02", 4}, {"AQDIRT03", 4},
    {"AQDOOR01", 4}, {"AQDOOR02", 4}, {"AQLITE01", 4}, {"AQLITE02", 4}, {"AQLITE03", 4}, {"AQLITE04", 4},
    {"AQLITE05", 4}, {"AQLITE06", 4}, {"AQLITE07", 4}, {"AQLITE08", 4}, {"AQLITE09", 4}, {"AQLITE10", 4},
    {"AQLITE11", 4}, {"AQLITE12", 4}, {"AQLITE13", 4}, {"AQLITE14", 4}, {"AQLITE15", 4}, {"AQLITE16", 4},
    {"AQLITE17", 4}, {"AQLITE18", 4}, {"AQLITE19", 4}, {"AQLITE20", 4}, {"AQLITE21", 4}, {"AQLITE22", 4},
    {"AQLITE23", 4}, {"AQLITE24", 4}, {"AQLITE25", 4}, {"AQMETL01", 4}, {"AQMETL02", 4}, {"AQMETL03", 4},
    {"AQMETL04", 4}, {"AQMETL05", 4}, {"AQMETL06", 4}, {"AQMETL07", 4}, {"AQMETL08", 4}, {"AQMETL09", 4},
    {"AQMETL10", 4}, {"AQMETL11", 4}, {"AQMETL12", 4}, {"AQMETL13", 4}, {"AQMETL14", 4}, {"AQMETL15", 4},
    {"AQMETL16", 4}, {"AQMETL17", 4}, {"AQMETL18", 4}, {"AQMETL19", 4}, {"AQMETL20", 4}, {"AQMETL21", 4},
    {"AQMETL22", 4}, {"AQMETL23", 4}, {"AQMETL24", 4}, {"AQMETL25", 4}, {"AQMETL26", 4}, {"AQMETL27", 4},
    {"AQMETL28", 4}, {"AQMETL29", 4}, {"AQMETL30", 4}, {"AQMETL31", 4}, {"AQMETL32", 4}, {"AQMETL33", 4},
    {"AQPANL01", 4}, {"AQPANL02", 4}, {"AQPANL03", 4}, {"AQPANL04", 4}, {"AQPANL05", 4}, {"AQPANL06", 4},
    {"AQPANL07", 4}, {"AQPANL08", 4}, {"AQPANL09", 4}, {"AQPANL10", 4}, {"AQPIPE01", 4}, {"AQPIPE02", 4},
    {"AQPIPE03", 4}, {"AQPIPE04", 4}, {"AQPIPE05", 4}, {"AQPIPE08", 4}, {"AQPIPE09", 4}, {"AQPIPE10", 4},
    {"AQPIPE11", 4}, {"AQPIPE12", 4}, {"AQPIPE13", 4}, {"AQPIPE14", 4}, {"AQRUST01", 4}, {"AQRUST02", 4},
    {"AQRUST03", 4}, {"AQRUST04", 4}, {"AQRUST05", 4}, {"AQRUST06", 4}, {"AQRUST07", 4}, {"AQRUST08", 4},
    {"AQRUST09", 4}, {"AQRUST10", 4}, {"AQSECT01", 4}, {"AQSECT02", 4}, {"AQSECT03", 4}, {"AQSECT04", 4},
    {"AQSECT05", 4}, {"AQSECT06", 4}, {"AQSECT07", 4}, {"AQSECT08", 4}, {"AQSECT09", 4}, {"AQSECT10", 4},
    {"AQSECT11", 4}, {"AQSECT12", 4}, {"AQSECT13", 4}, {"AQSECT14", 4}, {"AQSECT15", 4}, {"AQSECT16", 4},
    {"AQSUPP01", 4}, {"AQSUPP02", 4}, {"AQSUPP03", 4}, {"AQSUPP04", 4}, {"AQSUPP05", 4}, {"AQSUPP06", 4},
    {"AQSUPP07", 4}, {"AQSUPP08", 4}, {"AQSUPP09", 4}, {"AQSUPP10", 4}, {"AQSUPP11", 4}, {"AQSUPP12", 4},
    {"AQSUPP13", 4}, {"AQTILE01", 4}, {"AQTILE02", 4}, {"AQTILE03", 4}, {"AQTRIM01", 4}, {"AQTRIM02", 4},
    {"AQTRIM03", 4}, {"AQTRIM04", 4}, {"AQTRIM05", 4}, {"AQTRIM06", 4}, {"AQTRIM07", 4}, {"AQTRIM08", 4},
    {"AROCK2", 4}, {"AROCK3", 4}, {"AROCK4", 4}, {"AROCK5", 4}, {"ASHWALL", 1}, {"ASHWALL2", 2},
    {"ASHWALL3", 2}, {"ASHWALL4", 2}, {"ASHWALL6", 2}, {"ASHWALL7", 2}, {"ASPHALT", 4}, {"BADPATCH", 8},
    {"BANNER1", 8}, {"BANNER2", 8}, {"BANNER3", 8}, {"BANNER4", 8}, {"BANNER5", 8}, {"BANNER6", 8},
    {"BANNER7", 8}, {"BANNER8", 8}, {"BASE", 4}, {"BASE2", 4}, {"BASE3", 4}, {"BFALL1", 2}, {"BFALL2", 2},
    {"BFALL3", 2}, {"BFALL4", 2}, {"BIGBRIK1", 2}, {"BIGBRIK2", 2}, {"BIGBRIK3", 2}, {"BIGDOOR1", 3},
    {"BIGDOOR2", 3}, {"BIGDOOR3", 3}, {"BIGDOOR4", 3}, {"BIGDOOR5", 3}, {"BIGDOOR6", 3}, {"BIGDOOR7", 3},
    {"BIGMURAL", 4}, {"BIGWALL", 4}, {"BLAKRCKS", 16}, {"BLAKWAL1", 2}, {"BLAKWAL2", 2}, {"BLKMETL1", 16},
    {"BLKMETL2", 16}, {"BLKMETL3", 16}, {"BLOD3", 4}, {"BLODGR1", 1}, {"BLODGR2", 1}, {"BLODGR3", 1},
    {"BLODGR4", 1}, {"BLODRIP1", 3}, {"BLODRIP2", 3}, {"BLODRIP3", 3}, {"BLODRIP4", 3}, {"BLUEFRAG", 8},
    {"BRICK1", 2}, {"BRICK10", 2}, {"BRICK11", 2}, {"BRICK12", 2}, {"BRICK2", 2}, {"BRICK3", 2},
    {"BRICK4", 2}, {"BRICK5", 2}, {"BRICK6", 2}, {"BRICK7", 2}, {"BRICK8", 2}, {"BRICK9", 2},
    {"BRICKBLU", 16}, {"BRICKGRN", 16}, {"BRICKLIT", 2}, {"BRICKRNG", 16}, {"BRIKBR11", 16}, {"BRIKBR12", 16},
    {"BRIKDK01", 16}, {"BRIKDK02", 16}, {"BRIKDK11", 16}, {"BRIKDK12", 16}, {"BRIKGR01", 16},
    {"BRIKGR02", 16}, {"BRIKGR11", 16}, {"BRIKGR12", 16}, {"BRIKWD01", 16}, {"BRIKWD02", 16},
    {"BRIKWD03", 16}, {"BRNBIGC", 1}, {"BRNBIGL", 1}, {"BRNBIGR", 1}, {"BRNOPEN", 4}, {"BRNPOIS", 3},
    {"BRNPOIS2", 1}, {"BRNSMAL1", 3}, {"BRNSMAL2", 3}, {"BRNSMALC", 3}, {"BRNSMALL", 3}, {"BRNSMALR", 3},
    {"BRONZE1", 2}, {"BRONZE2", 2}, {"BRONZE3", 2}, {"BRONZE4", 2}, {"BROVINE", 1}, {"BROVINE2", 3},
    {"BROWN1", 3}, {"BROWN144", 3}, {"BROWN96", 3}, {"BROWNGRN", 3}, {"BROWNHUG", 3}, {"BROWNPIP", 3},
    {"BROWNWEL", 1}, {"BRWINDOW", 2}, {"BRWNRCKS", 8}, {"BSTONE1", 2}, {"BSTONE2", 2}, {"BSTONE3", 2},
    {"BTNTMETL", 4}, {"BTNTSLVR", 4}, {"CARLLF1", 4}, {"CARLLF2", 4}, {"CARLRT1", 4}, {"CARLRT2", 4},
    {"CAVERN1", 4}, {"CAVERN4", 4}, {"CAVERN5", 4}, {"CAVERN6", 4}, {"CAVERN7", 4}, {"CEILVINE", 4},
    {"CELTIC", 8}, {"CEMENT1", 3}, {"CEMENT2", 3}, {"CEMENT3", 3}, {"CEMENT4", 3}, {"CEMENT5", 3},
    {"CEMENT6", 3}, {"CEMENT7", 2}, {"CEMENT8", 2}, {"CEMENT9", 2}, {"CEMPOIS", 1}, {"CGRATE1", 4},
    {"CHAINMAN", 8}, {"CHAINSD", 8}, {"CHUNKX01", 16}, {"CHUNKX02", 16}, {"CHUNKX03", 16}, {"COMP2", 1},
    {"COMPBLUE", 3}, {"COMPOHSO", 1}, {"COMPSPAN", 3}, {"COMPSTA1", 3}, {"COMPSTA2", 3}, {"COMPTALL", 3},
    {"COMPTILE", 1}, {"COMPUTE1", 1}, {"COMPUTE2", 1}, {"COMPUTE3", 1}, {"COMPWERD", 3}, {"CR128HGB", 4},
    {"CR128LB", 4}, {"CR128LG", 4}, {"CR64HBB", 4}, {"CR64HBBP", 4}, {"CR64HBG", 4}, {"CR64HBRM", 4},
    {"CR64HGB", 4}, {"CR64HGBP", 4}, {"CR64HGG", 4}, {"CR64LB", 4}, {"CR64LG", 4}, {"CR64SLGB", 4},
    {"CRACKLE2", 2}, {"CRACKLE4", 2}, {"CRATE01", 16}, {"CRATE1", 3}, {"CRATE2", 3}, {"CRATE3", 2},
    {"CRATELIT", 3}, {"CRATINY", 3}, {"CRATWIDE", 3}, {"CRAWHBP", 4}, {"CRAWLBP", 4}, {"CRBLWDH6", 4},
    {"CRBWDH64", 4}, {"CRBWDL12", 4}, {"CRBWHBP", 4}, {"CRBWLBP", 4}, {"CRLWDH6", 4}, {"CRLWDH6B", 4},
    {"CRLWDL12", 4}, {"CRLWDL6", 4}, {"CRLWDL6B", 4}, {"CRLWDL6C", 4}, {"CRLWDL6D", 4}, {"CRLWDL6E", 4},
    {"CRLWDS6", 4}, {"CRLWDT3", 4}, {"CRLWDVS", 4}, {"CRSMB", 4}, {"CRTINYB", 4}, {"CRWDH64", 4},
    {"CRWDH64B", 4}, {"CRWDL128", 4}, {"CRWDL64A", 4}, {"CRWDL64B", 4}, {"CRWDL64C", 4}, {"CRWDS64", 4},
    {"CRWDT32", 4}, {"CSTLMOSS", 8}, {"CSTLRCK", 8}, {"CSTLRCK2", 16}, {"CSTLRCK3", 16}, {"CSTLRCK4", 16},
    {"CSTLVIN1", 16}, {"CSTLVIN2", 16}, {"CSTLVIN3", 16}, {"CSTLVIN4", 16}, {"CSTLVIN5", 16},
    {"CSTLVIN6", 16}, {"CSTLVIN7", 16}, {"CSTLVIN8", 16}, {"CSTLVIN9", 16}, {"CSTLVINA", 16},
    {"CSTLVINB", 16}, {"CSTLVINC", 16}, {"CTYSTCI1", 8}, {"CTYSTCI2", 8}, {"CTYSTCI4", 8}, {"CTYSTUC1", 8},
    {"CTYSTUC2", 8}, {"CTYSTUC3", 8}, {"CTYSTUC4", 8}, {"CTYSTUC5", 8}, {"CUBICLE", 4}, {"DBRAIN1", 2},
    {"DBRAIN2", 2}, {"DBRAIN3", 2}, {"DBRAIN4", 2}, {"DEAD01", 16}, {"DEAD02", 16}, {"DEAD03", 16},
    {"DEAD04", 16}, {"DEXAL", 4}, {"DISASTER", 4}, {"DLEVSIGN", 4}, {"DMNMSK", 8}, {"DOBWIRE", 4},
    {"DOBWIRE2", 4}, {"DOC1", 4}, {"DOGLDIR", 4}, {"DOGLPANL", 4}, {"DOGRID", 4}, {"DOGRMSC", 4},
    {"DOKGRIR", 4}, {"DOKODO1B", 4}, {"DOKODO2B", 4}, {"DOOR1", 3}, {"DOOR3", 3}, {"DOORBLU", 3},
    {"DOORBLU1", 16}, {"DOORBLU2", 3}, {"DOOREXIT", 8}, {"DOOREXTB", 16}, {"DOOREXTG", 16}, {"DOOREXTY", 16},
    {"DOORGRN1", 16}, {"DOORHI", 1}, {"DOORMID1", 16}, {"DOORMID2", 16}, {"DOORRED", 3}, {"DOORRED2", 3},
    {"DOORSTN2", 16}, {"DOORSTON", 8}, {"DOORSTOP", 3}, {"DOORTRAK", 3}, {"DOORWOOD", 8}, {"DOORYEL", 3},
    {"DOORYEL1", 16}, {"DOORYEL2", 3}, {"DOPUNK4", 4}, {"DORED", 4}, {"DOWINDOW", 4}, {"DRFRONT", 4},
    {"DRIPWAL2", 16}, {"DRIPWALL", 8}, {"DRSIDE1", 4}, {"DRSIDE2", 4}, {"DRTOPFR", 4}, {"DRTOPSID", 4},
    {"EGGREENI", 4}, {"EGREDI", 4}, {"EGSUPRT3", 4}, {"ERTHYRCK", 16}, {"EXITDOOR", 3}, {"EXITSGN2", 4},
    {"EXITSIGN", 3}, {"EXITSTON", 3}, {"FALL3", 4}, {"FENCE01", 16}, {"FENCE02", 16}, {"FENCE03", 16},
    {"FENCE04", 16}, {"FIREBLU1", 3}, {"FIREBLU2", 3}, {"FIRELAV2", 3}, {"FIRELAV3", 3}, {"FIRELAVA", 3},
    {"FIREMAG1", 3}, {"FIREMAG2", 3}, {"FIREMAG3", 3}, {"FIREWALA", 3}, {"FIREWALB", 3}, {"FIREWALL", 3},
    {"GATMETL", 8}, {"GATMETL2", 8}, {"GATMETL3", 8}, {"GATMETL4", 8}, {"GATMETL5", 8}, {"GLASS1", 4},
    {"GLASS1B", 4}, {"GLASS2", 4}, {"GLASS2B", 4}, {"GNSTNPB", 16}, {"GNSTNPBV", 16}, {"GNSTNPBW", 16},
    {"GOLD01", 16}, {"GOTHICST", 16}, {"GRAY1", 3}, {"GRAY2", 3}, {"GRAY4", 3}, {"GRAY5", 3}, {"GRAY7", 3},
    {"GRAYBIG", 3}, {"GRAYDANG", 1}, {"GRAYPOIS", 3}, {"GRAYTALL", 3}, {"GRAYVINE", 3}, {"GRNBLOK1", 8},
    {"GRNBLOK2", 8}, {"GRNBLOK3", 8}, {"GRNBLOK4", 8}, {"GRNMEN", 4}, {"GRNOPEN", 4}, {"GRSKULL1", 8},
    {"GRSKULL2", 8}, {"GRSKULL3", 8}, {"GRSKULL4", 16}, {"GRSTNPB", 8}, {"GRSTNPBV", 8}, {"GRSTNPBW", 8},
    {"GRYCHNK2", 16}, {"GRYCHNKB", 16}, {"GRYCHNKG", 16}, {"GRYCHNKS", 16}, {"GRYCHNKY", 16}, {"GSTFONT1", 3},
    {"GSTFONT2", 3}, {"GSTFONT3", 3}, {"GSTGARG", 3}, {"GSTLION", 3}, {"GSTONE1", 3}, {"GSTONE2", 3},
    {"GSTSATYR", 3}, {"GSTVINE1", 3}, {"GSTVINE2", 3}, {"HORSES1", 8}, {"ICKDOOR1", 1}, {"ICKWALL1", 3},
    {"ICKWALL2", 3}, {"ICKWALL3", 3}, {"ICKWALL4", 3}, {"ICKWALL5", 3}, {"ICKWALL6", 1}, {"ICKWALL7", 3},
    {"LAVA1", 8}, {"LAVAFL1", 8}, {"LAVAFL2", 8}, {"LAVAFL3", 8}, {"LITE2", 1}, {"LITE3", 3}, {"LITE4", 1},
    {"LITE5", 3}, {"LITE96", 1}, {"LITEBLU1", 3}, {"LITEBLU2", 1}, {"LITEBLU3", 1}, {"LITEBLU4", 3},
    {"LITEGRN1", 4}, {"LITEMET", 1}, {"LITERED", 1}, {"LITERED1", 4}, {"LITERED2", 4}, {"LITESTON", 1},
    {"LITEYEL1", 4}, {"LITEYEL2", 4}, {"LITEYEL3", 4}, {"LONGWALL", 4}, {"LOOSBRK1", 16}, {"LOOSERCK", 8},
    {"LOOSRCK2", 16}, {"MARBBR01", 16}, {"MARBBR02", 16}, {"MARBBR03", 16}, {"MARBBR04", 16},
    {"MARBBR05", 16}, {"MARBDK01", 16}, {"MARBDK02", 16}, {"MARBDK03", 16}, {"MARBDK04", 16},
    {"MARBDK05", 16}, {"MARBDK06", 16}, {"MARBFAC2", 3}, {"MARBFAC3", 3}, {"MARBFAC4", 2}, {"MARBFACE", 3},
    {"MARBGRAY", 2}, {"MARBLE1", 3}, {"MARBLE2", 3}, {"MARBLE3", 3}, {"MARBLOD1", 3}, {"MBCBRIK1", 16},
    {"MC10", 4}, {"MC11", 4}, {"MC12", 4}, {"MC13", 4}, {"MC14", 4}, {"MC15", 4}, {"MC16", 4}, {"MC17", 4},
    {"MC18", 4}, {"MC19", 4}, {"MC2", 4}, {"MC3", 4}, {"MC4", 4}, {"MC5", 4}, {"MC6", 4}, {"MC7", 4},
    {"MC8", 4}, {"METAL", 3}, {"METAL-BD", 4}, {"METAL-RM", 4}, {"METAL1", 3}, {"METAL2", 2}, {"METAL2BD", 4},
    {"METAL3", 2}, {"METAL4", 2}, {"METAL5", 2}, {"METAL6", 2}, {"METAL7", 2}, {"METALDR", 4}, {"METL1", 8},
    {"METL2", 8}, {"MIDBARS1", 2}, {"MIDBARS3", 2}, {"MIDBRN1", 3}, {"MIDBRONZ", 2}, {"MIDGRATE", 3},
    {"MIDSPACE", 2}, {"MIDVINE1", 1}, {"MIDVINE2", 1}, {"MOD1", 4}, {"MOD2", 4}, {"MOD3", 4}, {"MOD4", 4},
    {"MOD5", 4}, {"MODWALL1", 2}, {"MODWALL2", 2}, {"MODWALL3", 2}, {"MODWALL4", 2}, {"MOSAIC1", 8},
    {"MOSAIC2", 8}, {"MOSAIC3", 8}, {"MOSAIC4", 8}, {"MOSAIC5", 8}, {"MOSSRCK1", 8}, {"MTNT1", 4},
    {"MTRUNE01", 16}, {"MTRUNE02", 16}, {"MTRUNE03", 16}, {"MTRUNE04", 16}, {"MTRUNE05", 16},
    {"MTRUNE06", 16}, {"MURAL1", 4}, {"MURAL2", 4}, {"MVINEBR1", 16}, {"MVINEBR2", 16}, {"MVINEEM1", 16},
    {"MVINEGR1", 16}, {"M_RDOOR", 4}, {"M_TEC", 4}, {"M_YDOOR", 4}, {"NUKE24", 3}, {"NUKEDGE1", 3},
    {"NUKEPOIS", 3}, {"NUKESLAD", 1}, {"OLDSKY2", 8}, {"OLDSKY3", 8}, {"ORNGRAY", 8}, {"ORNGREEN", 16},
    {"ORNWHITE", 16}, {"P-DBRAN1", 4}, {"P-DBRAN4", 4}, {"P-FRBLU1", 4}, {"P-FRBLU2", 4}, {"P-SKY1", 4},
    {"P-SKY2", 4}, {"P-SKY3", 4}, {"PANBLACK", 2}, {"PANBLUE", 2}, {"PANBOOK", 2}, {"PANBORD1", 2},
    {"PANBORD2", 2}, {"PANCASE1", 2}, {"PANCASE2", 2}, {"PANEL1", 2}, {"PANEL2", 2}, {"PANEL3", 2},
    {"PANEL4", 2}, {"PANEL5", 2}, {"PANEL6", 2}, {"PANEL7", 2}, {"PANEL8", 2}, {"PANEL9", 2}, {"PANRED", 2},
    {"PBLUE", 4}, {"PDUMMY", 4}, {"PGREEN", 4}, {"PILLAR", 4}, {"PIPE1", 3}, {"PIPE2", 3}, {"PIPE4", 3},
    {"PIPE6", 3}, {"PIPES", 2}, {"PIPEWAL1", 2}, {"PIPEWAL2", 2}, {"PLANET1", 1}, {"PLASTR01", 16},
    {"PLASTR02", 16}, {"PLASTR03", 16}, {"PLAT1", 3}, {"PNK4EXIT", 4}, {"PORAN", 4}, {"PORTCUL1", 16},
    {"PRED", 4}, {"PWHITE", 4}, {"RCKSNMUD", 8}, {"REDOPEN", 4}, {"REDWALL", 11}, {"REDWALL1", 1},
    {"ROCK1", 2}, {"ROCK2", 2}, {"ROCK3", 2}, {"ROCK4", 2}, {"ROCK5", 2}, {"ROCKRED1", 3}, {"ROCKRED2", 3},
    {"ROCKRED3", 3}, {"ROOTWALL", 8}, {"RUFFWAL1", 16}, {"SAINT1", 8}, {"SAINT2", 16}, {"SANDSQ1", 16},
    {"SANDSQ2", 8}, {"SANDSQ3", 16}, {"SBRIK01", 16}, {"SBRIK02", 16}, {"SBRIK03", 16}, {"SBRIK04", 16},
    {"SBRIK05", 16}, {"SFALL1", 2}, {"SFALL2", 2}, {"SFALL3", 2}, {"SFALL4", 2}, {"SHAWN01", 4},
    {"SHAWN02", 4}, {"SHAWN03", 4}, {"SHAWN1", 3}, {"SHAWN2", 3}, {"SHAWN3", 3}, {"SILVER01", 16},
    {"SILVER1", 2}, {"SILVER2", 2}, {"SILVER3", 2}, {"SKIN2", 3}, {"SKINBORD", 1}, {"SKINCUT", 3},
    {"SKINEDGE", 3}, {"SKINFACE", 3}, {"SKINLOW", 3}, {"SKINMET1", 3}, {"SKINMET2", 3}, {"SKINSCAB", 3},
    {"SKINSYMB", 3}, {"SKINTEK1", 1}, {"SKINTEK2", 1}, {"SKIRTING", 4}, {"SKSNAKE1", 3}, {"SKSNAKE2", 3},
    {"SKSPINE1", 3}, {"SKSPINE2", 3}, {"SKULLSB1", 8}, {"SKULLSB2", 8}, {"SKULLSB3", 16}, {"SKULLSL2", 16},
    {"SKULTR01", 16}, {"SKULTR02", 16}, {"SKULTR03", 16}, {"SKULWAL3", 1}, {"SKULWALL", 1}, {"SKY1", 11},
    {"SKY2", 11}, {"SKY3", 11}, {"SKY4", 1}, {"SKY5", 8}, {"SK_LEFT", 2}, {"SK_RIGHT", 2}, {"SLAD10", 4},
    {"SLAD11", 4}, {"SLAD2", 4}, {"SLAD3", 4}, {"SLAD4", 4}, {"SLAD5", 4}, {"SLAD6", 4}, {"SLAD7", 4},
    {"SLAD8", 4}, {"SLAD9", 4}, {"SLADPOIS", 3}, {"SLADRIP1", 1}, {"SLADRIP2", 1}, {"SLADRIP3", 1},
    {"SLADSKUL", 3}, {"SLADWALL", 3}, {"SLIME1", 4}, {"SLIME2", 4}, {"SLIME3", 4}, {"SLIME4", 4},
    {"SLIME5", 4}, {"SLIME8", 4}, {"SLOPPY1", 2}, {"SLOPPY2", 2}, {"SMGLASS1", 4}, {"SMSTONE6", 4},
    {"SNDBLCKS", 8}, {"SNDCHNK2", 16}, {"SNDCHNKB", 16}, {"SNDCHNKG", 16}, {"SNDCHNKS", 8}, {"SNDCHNKY", 16},
    {"SNDPLAIN", 8}, {"SPACEW2", 2}, {"SPACEW3", 2}, {"SPACEW4", 2}, {"SPCDOOR1", 2}, {"SPCDOOR2", 2},
    {"SPCDOOR3", 2}, {"SPCDOOR4", 2}, {"SPINE1", 8}, {"SPINE2", 8}, {"SPINE3", 16}, {"SPINE4", 16},
    {"SP_DUDE1", 3}, {"SP_DUDE2", 3}, {"SP_DUDE3", 1}, {"SP_DUDE4", 3}, {"SP_DUDE5", 3}, {"SP_DUDE6", 1},
    {"SP_DUDE7", 2}, {"SP_DUDE8", 2}, {"SP_FACE1", 3}, {"SP_FACE2", 2}, {"SP_HOT1", 3}, {"SP_ROCK1", 3},
    {"SP_ROCK2", 1}, {"SQPEB1", 8}, {"SQPEB2", 8}, {"SQPEB3", 16}, {"SROCK01", 16}, {"SROCK02", 16},
    {"SROCK03", 16}, {"SROCK04", 16}, {"SROCK05", 16}, {"SROCK06", 16}, {"SROCK07", 16}, {"STARBR2", 3},
    {"STARG1", 3}, {"STARG2", 3}, {"STARG3", 3}, {"STARGR1", 3}, {"STARGR2", 3}, {"STARTAN1", 1},
    {"STARTAN2", 3}, {"STARTAN3", 3}, {"STEP1", 3}, {"STEP2", 3}, {"STEP3", 3}, {"STEP4", 3}, {"STEP5", 3},
    {"STEP6", 3}, {"STEPLAD1", 3}, {"STEPTOP", 3}, {"STNGLS1", 8}, {"STNGLS2", 8}, {"STNGLS3", 8},
    {"STONBR01", 16}, {"STONBR02", 16}, {"STONBR03", 16}, {"STONBR04", 16}, {"STONE", 3}, {"STONE2", 3},
    {"STONE3", 3}, {"STONE4", 2}, {"STONE5", 2}, {"STONE6", 2}, {"STONE7", 2}, {"STONEW1", 4}, {"STONEW5", 4},
    {"STONGARG", 1}, {"STONGY01", 16}, {"STONGY02", 16}, {"STONGY03", 16}, {"STONGY04", 16}, {"STONPOIS", 1},
    {"STUCCO", 2}, {"STUCCO1", 2}, {"STUCCO2", 2}, {"STUCCO3", 2}, {"STWALL", 4}, {"SUPPORT2", 3},
    {"SUPPORT3", 3}, {"SW1BLUE", 3}, {"SW1BRCOM", 3}, {"SW1BRIK", 2}, {"SW1BRN1", 3}, {"SW1BRN2", 3},
    {"SW1BRNGN", 3}, {"SW1BROWN", 3}, {"SW1CMT", 3}, {"SW1COMM", 3}, {"SW1COMP", 3}, {"SW1DIRT", 3},
    {"SW1EXIT", 3}, {"SW1GARG", 3}, {"SW1GRAY", 3}, {"SW1GRAY1", 3}, {"SW1GSTON", 3}, {"SW1HOT", 3},
    {"SW1LION", 3}, {"SW1MARB", 2}, {"SW1MET2", 2}, {"SW1METAL", 3}, {"SW1MOD1", 2}, {"SW1OFF", 8},
    {"SW1ON", 8}, {"SW1PANEL", 2}, {"SW1PIPE", 3}, {"SW1PSKUL", 4}, {"SW1ROCK", 2}, {"SW1SATYR", 3},
    {"SW1SKIN", 3}, {"SW1SKULL", 2}, {"SW1SLAD", 3}, {"SW1STARG", 3}, {"SW1STON1", 3}, {"SW1STON2", 3},
    {"SW1STON6", 2}, {"SW1STONE", 3}, {"SW1STRTN", 3}, {"SW1TEK", 2}, {"SW1TSKUL", 4}, {"SW1TSTON", 4},
    {"SW1VINE", 3}, {"SW1WDMET", 2}, {"SW1WOOD", 3}, {"SW1ZIM", 2}, {"SW2BLUE", 3}, {"SW2BRCOM", 3},
    {"SW2BRIK", 2}, {"SW2BRN1", 3}, {"SW2BRN2", 3}, {"SW2BRNGN", 3}, {"SW2BROWN", 3}, {"SW2CMT", 3},
    {"SW2COMM", 3}, {"SW2COMP", 3}, {"SW2DIRT", 3}, {"SW2EXIT", 3}, {"SW2GARG", 3}, {"SW2GRAY", 3},
    {"SW2GRAY1", 3}, {"SW2GSTON", 3}, {"SW2HOT", 3}, {"SW2LION", 3}, {"SW2MARB", 2}, {"SW2MET2", 2},
    {"SW2METAL", 3}, {"SW2MOD1", 2}, {"SW2OFF", 8}, {"SW2ON", 8}, {"SW2PANEL", 2}, {"SW2PIPE", 3},
    {"SW2PSKUL", 4}, {"SW2ROCK", 2}, {"SW2SATYR", 3}, {"SW2SKIN", 3}, {"SW2SKULL", 2}, {"SW2SLAD", 3},
    {"SW2STARG", 3}, {"SW2STON1", 3}, {"SW2STON2", 3}, {"SW2STON6", 2}, {"SW2STONE", 3}, {"SW2STRTN", 3},
    {"SW2TEK", 2}, {"SW2TSKUL", 4}, {"SW2TSTON", 4}, {"SW2VINE", 3}, {"SW2WDMET", 2}, {"SW2WOOD", 3},
    {"SW2ZIM", 2}, {"T-BLODG1", 4}, {"T-BLODG4", 4}, {"T-SKY1", 4}, {"T-SKY2", 4}, {"T-SKY3", 4},
    {"T-SLDRP1", 4}, {"T-SLDRP3", 4}, {"T-WFALL1", 4}, {"T-WFALL4", 4}, {"TANROCK2", 2}, {"TANROCK3", 2},
    {"TANROCK4", 2}, {"TANROCK5", 2}, {"TANROCK7", 2}, {"TANROCK8", 2}, {"TEKBRON1", 2}, {"TEKBRON2", 2},
    {"TEKGREN1", 2}, {"TEKGREN2", 2}, {"TEKGREN3", 2}, {"TEKGREN4", 2}, {"TEKGREN5", 2}, {"TEKLITE", 2},
    {"TEKLITE2", 2}, {"TEKWALL1", 3}, {"TEKWALL2", 1}, {"TEKWALL3", 1}, {"TEKWALL4", 3}, {"TEKWALL5", 1},
    {"TEKWALL6", 2}, {"TMBSTON1", 8}, {"TMBSTON2", 8}, {"TNTDOOR", 4}, {"TNYBRK01", 16}, {"TNYBRK02", 16},
    {"TNYBRK03", 16}, {"TNYBRK04", 16}, {"TRISTON1", 8}, {"TRISTON2", 8}, {"TRISTON3", 16}, {"TRISTON4", 16},
    {"TSSLGY01", 16}, {"TSSLGY02", 16}, {"TSSLGY03", 16}, {"TSSLGY04", 16}, {"TSSLGY05", 16}, {"TYIRONLG", 4},
    {"TYIRONSM", 4}, {"TYUNDER1", 4}, {"TYWHEEL1", 4}, {"WALL531", 16}, {"WATRWAL1", 8}, {"WATRWAL2", 8},
    {"WATRWAL3", 8}, {"WDGAT64", 8}, {"WEB1_B", 8}, {"WEB1_F", 8}, {"WEB2_B", 8}, {"WEB2_F", 8},
    {"WEB3_M", 8}, {"WEBL", 4}, {"WEBR", 4}, {"WFALL1", 4}, {"WFALL2", 4}, {"WFALL3", 4}, {"WFALL4", 4},
    {"WINDWA01", 16}, {"WINDWA02", 16}, {"WINDWA03", 16}, {"WINDWA04", 16}, {"WINDWA05", 16},
    {"WINDWA06", 16}, {"WINDWA07", 16}, {"WINDWA08", 16}, {"WLCRAT01", 16}, {"WOOD1", 3}, {"WOOD10", 2},
    {"WOOD12", 2}, {"WOOD3", 3}, {"WOOD4", 3}, {"WOOD5", 3}, {"WOOD6", 2}, {"WOOD7", 2}, {"WOOD8", 2},
    {"WOOD9", 2}, {"WOODGARG", 3}, {"WOODMET1", 18}, {"WOODMET2", 18}, {"WOODMET3", 18}, {"WOODMET4", 2},
    {"WOODSKUL", 1}, {"WOODSL01", 16}, {"WOODSL02", 16}, {"WOODSL03", 16}, {"WOODSL04", 16}, {"WOODSL05", 16},
    {"WOODSL06", 16}, {"WOODSL07", 16}, {"WOODSL08", 16}, {"WOODSL09", 16}, {"WOODSL10", 16},
    {"WOODSL11", 16}, {"WOODVERT", 2}, {"WOODWL", 8}, {"YELMETAL", 4}, {"ZDOORB1", 2}, {"ZDOORF1", 2},
    {"ZELDOOR", 2}, {"ZIMMER1", 2}, {"ZIMMER2", 2}, {"ZIMMER3", 2}, {"ZIMMER4", 2}, {"ZIMMER5", 2},
    {"ZIMMER7", 2}, {"ZIMMER8", 2}, {"ZZWOLF1", 2}, {"ZZWOLF10", 2}, {"ZZWOLF11", 2}, {"ZZWOLF12", 2},
    {"ZZWOLF13", 2}, {"ZZWOLF2", 2}, {"ZZWOLF3", 2}, {"ZZWOLF4", 2}, {"ZZWOLF5", 2}, {"ZZWOLF6", 2},
    {"ZZWOLF7", 2}, {"ZZWOLF9", 2}, {"ZZZFACE1", 2}, {"ZZZFACE2", 2}, {"ZZZFACE3", 2}, {"ZZZFACE4", 2},
    {"ZZZFACE5", 2}, {"ZZZFACE6", 2}, {"ZZZFACE7", 2}, {"ZZZFACE8", 2}, {"ZZZFACE9", 2},
};
// Kept apart from the textures because a name can be in both tables and mean different lists:
// LAVA1 has 3 here but 8 among the textures. The ordering rules are the same, and the underscore
// matters more here, as it sorts after the digits: FLAT1, then FLAT10 to FLAT19, then FLAT1_1, and
// only then FLAT2. Likewise FLOOR09 stands before FLOOR0_1.
constexpr NamedIn kFlatNames[] = {
    {"AQF001", 4}, {"AQF002", 4}, {"AQF003", 4}, {"AQF004", 4}, {"AQF005", 4}, {"AQF006", 4}, {"AQF007", 4},
    {"AQF008", 4}, {"AQF009", 4}, {"AQF010", 4}, {"AQF011", 4}, {"AQF012", 4}, {"AQF013", 4}, {"AQF014", 4},
    {"AQF015", 4}, {"AQF016", 4}, {"AQF017", 4}, {"AQF018", 4}, {"AQF019", 4}, {"AQF020", 4}, {"AQF021", 4},
    {"AQF022", 4}, {"AQF023", 4}, {"AQF024", 4}, {"AQF025", 4}, {"AQF026", 4}, {"AQF027", 4}, {"AQF028", 4},
    {"AQF029", 4}, {"AQF030", 4}, {"AQF031", 4}, {"AQF032", 4}, {"AQF033", 4}, {"AQF034", 4}, {"AQF035", 4},
    {"AQF036", 4}, {"AQF037", 4}, {"AQF038", 4}, {"AQF039", 4}, {"AQF040", 4}, {"AQF041", 4}, {"AQF042", 4},
    {"AQF043", 4}, {"AQF044", 4}, {"AQF045", 4}, {"AQF046", 4}, {"AQF047", 4}, {"AQF048", 4}, {"AQF049", 4},
    {"AQF050", 4}, {"AQF051", 4}, {"AQF052", 4}, {"AQF053", 4}, {"AQF054", 4}, {"AQF055", 4}, {"AQF056", 4},
    {"AQF057", 4}, {"AQF058", 4}, {"AQF059", 4}, {"AQF060", 4}, {"AQF061", 4}, {"AQF062", 4}, {"AQF063", 4},
    {"AQF064", 4}, {"AQF065", 4}, {"AQF066", 4}, {"AQF067", 4}, {"AQF068", 4}, {"AQF069", 4}, {"AQF070", 4},
    {"AQF071", 4}, {"AQF072", 4}, {"AQF073", 4}, {"AQF074", 4}, {"AQF075", 4}, {"AQF076", 4}, {"BLOOD1", 3},
    {"BLOOD2", 3}, {"BLOOD3", 3}, {"BRIKBRF2", 16}, {"BRIKDKF1", 16}, {"BRIKDKF2", 16}, {"BRIKGRF1", 16},
    {"BRIKGRF2", 16}, {"BRIKWDF1", 16}, {"BRIKWDF2", 16}, {"BRIKWDF3", 16}, {"CEIL1_1", 3}, {"CEIL1_2", 3},
    {"CEIL1_3", 3}, {"CEIL3_1", 3}, {"CEIL3_2", 3}, {"CEIL3_3", 3}, {"CEIL3_4", 3}, {"CEIL3_5", 3},
    {"CEIL3_6", 3}, {"CEIL4_1", 3}, {"CEIL4_2", 3}, {"CEIL4_3", 3}, {"CEIL5_1", 3}, {"CEIL5_2", 3},
    {"COMP01", 3}, {"CONS1_1", 3}, {"CONS1_5", 3}, {"CONS1_7", 3}, {"CONS1_9", 4}, {"CRATOP1", 3},
    {"CRATOP2", 3}, {"DEM1_1", 3}, {"DEM1_2", 3}, {"DEM1_3", 3}, {"DEM1_4", 3}, {"DEM1_5", 3}, {"DEM1_6", 3},
    {"DIRTSL01", 16}, {"DIRTSL02", 16}, {"DUMMY1", 4}, {"DUMMY2", 4}, {"DUMMY3", 4}, {"FCGRATE1", 4},
    {"FCGRATE2", 4}, {"FCSTL1", 16}, {"FCSTL2", 16}, {"FGROUND1", 16}, {"FGROUND2", 16}, {"FGROUND3", 16},
    {"FGROUND4", 16}, {"FLAT1", 3}, {"FLAT10", 3}, {"FLAT14", 3}, {"FLAT17", 3}, {"FLAT18", 3}, {"FLAT19", 3},
    {"FLAT1_1", 3}, {"FLAT1_2", 3}, {"FLAT1_3", 3}, {"FLAT2", 3}, {"FLAT20", 3}, {"FLAT22", 3}, {"FLAT23", 3},
    {"FLAT3", 3}, {"FLAT4", 3}, {"FLAT5", 3}, {"FLAT500", 8}, {"FLAT501", 16}, {"FLAT502", 8}, {"FLAT503", 8},
    {"FLAT504", 8}, {"FLAT505", 16}, {"FLAT506", 8}, {"FLAT507", 8}, {"FLAT508", 8}, {"FLAT509", 8},
    {"FLAT510", 8}, {"FLAT512", 8}, {"FLAT513", 8}, {"FLAT516", 8}, {"FLAT517", 8}, {"FLAT520", 8},
    {"FLAT521", 8}, {"FLAT522", 8}, {"FLAT523", 8}, {"FLAT5_1", 3}, {"FLAT5_2", 3}, {"FLAT5_3", 3},
    {"FLAT5_4", 3}, {"FLAT5_5", 3}, {"FLAT5_6", 3}, {"FLAT5_7", 3}, {"FLAT5_8", 3}, {"FLAT8", 3},
    {"FLAT9", 3}, {"FLATHUH1", 8}, {"FLATHUH2", 8}, {"FLATHUH3", 8}, {"FLATHUH4", 8}, {"FLCHESS1", 16},
    {"FLCHESS2", 16}, {"FLCRAT01", 16}, {"FLCRAT02", 16}, {"FLGOTHSL", 16}, {"FLGUTS1", 16}, {"FLGUTS2", 16},
    {"FLGUTS3", 16}, {"FLMETL01", 16}, {"FLMETL02", 16}, {"FLOOR00", 8}, {"FLOOR01", 8}, {"FLOOR03", 8},
    {"FLOOR04", 8}, {"FLOOR05", 8}, {"FLOOR06", 8}, {"FLOOR07", 8}, {"FLOOR08", 8}, {"FLOOR09", 8},
    {"FLOOR0_1", 3}, {"FLOOR0_2", 3}, {"FLOOR0_3", 3}, {"FLOOR0_5", 3}, {"FLOOR0_6", 3}, {"FLOOR0_7", 3},
    {"FLOOR10", 8}, {"FLOOR11", 8}, {"FLOOR12", 8}, {"FLOOR16", 8}, {"FLOOR17", 8}, {"FLOOR18", 8},
    {"FLOOR19", 8}, {"FLOOR1_1", 3}, {"FLOOR1_6", 3}, {"FLOOR1_7", 3}, {"FLOOR20", 8}, {"FLOOR21", 8},
    {"FLOOR22", 8}, {"FLOOR23", 8}, {"FLOOR24", 8}, {"FLOOR25", 8}, {"FLOOR26", 8}, {"FLOOR27", 8},
    {"FLOOR28", 8}, {"FLOOR29", 8}, {"FLOOR30", 8}, {"FLOOR31", 16}, {"FLOOR3_3", 3}, {"FLOOR4_1", 3},
    {"FLOOR4_5", 3}, {"FLOOR4_6", 3}, {"FLOOR4_8", 3}, {"FLOOR5_1", 3}, {"FLOOR5_2", 3}, {"FLOOR5_3", 3},
    {"FLOOR5_4", 3}, {"FLOOR6_1", 3}, {"FLOOR6_2", 3}, {"FLOOR7_1", 3}, {"FLOOR7_2", 3}, {"FLPENTA1", 16},
    {"FLPENTA2", 16}, {"FLPENTA3", 16}, {"FLPENTA4", 16}, {"FLRUFF01", 16}, {"FLRUFF02", 16},
    {"FLRUFF03", 16}, {"FLSKULL1", 16}, {"FLSKULL2", 16}, {"FLSNOW", 16}, {"FLTFLWW1", 8}, {"FLTFLWW2", 8},
    {"FLTFLWW3", 8}, {"FLTLAVA1", 8}, {"FLTLAVA2", 8}, {"FLTLAVA3", 8}, {"FLTLAVA4", 8}, {"FLTSLUD1", 8},
    {"FLTSLUD2", 8}, {"FLTSLUD3", 8}, {"FLTTELE1", 8}, {"FLTTELE2", 8}, {"FLTTELE3", 8}, {"FLTTELE4", 8},
    {"FLTWAWA1", 8}, {"FLTWAWA2", 8}, {"FLTWAWA3", 8}, {"FLWHICE", 16}, {"FLXTR001", 16}, {"FLXTR002", 16},
    {"FLXTR003", 16}, {"FLXTR004", 16}, {"FLXTR005", 16}, {"FLXTR006", 16}, {"FLXTR007", 16},
    {"FLXTR008", 16}, {"FLXTR009", 16}, {"FLXTR010", 16}, {"FLXTR011", 16}, {"FLXTR012", 16},
    {"FLXTR013", 16}, {"FLXTR014", 16}, {"FLXTR015", 16}, {"FLXTR016", 16}, {"FLXTR017", 16},
    {"FLXTR018", 16}, {"FLXTR019", 16}, {"FLXTR020", 16}, {"FLXTR021", 16}, {"FLXTR022", 16},
    {"FLXTR023", 16}, {"FLXTR024", 16}, {"FLXTR025", 16}, {"FLXTR026", 16}, {"FLXTR027", 16},
    {"FLXTR028", 16}, {"FLXTR029", 16}, {"FLXTR030", 16}, {"FLXTR031", 16}, {"FRTHRCK", 16}, {"FWATER1", 3},
    {"FWATER2", 3}, {"FWATER3", 3}, {"FWATER4", 3}, {"F_SKY1", 11}, {"GATE1", 3}, {"GATE2", 3}, {"GATE3", 3},
    {"GATE4", 3}, {"GRASFAD1", 16}, {"GRASFAD2", 16}, {"GRASFAD3", 16}, {"GRASS1", 2}, {"GRASS2", 2},
    {"GRASSLF1", 16}, {"GRNLITE1", 2}, {"GRNROCK", 2}, {"LAVA1", 3}, {"LAVA2", 3}, {"LAVA3", 3}, {"LAVA4", 3},
    {"MARBDKF1", 16}, {"MARBDKF2", 16}, {"MARBDKF3", 16}, {"MARBTLF1", 16}, {"MARBTLF2", 16},
    {"MARBTLF3", 16}, {"MARBTLF4", 16}, {"METLSLF1", 16}, {"METLSLF2", 16}, {"METLSLF3", 16},
    {"METLSLF4", 16}, {"METLSLF5", 16}, {"MFLR8_1", 3}, {"MFLR8_2", 3}, {"MFLR8_3", 3}, {"MFLR8_4", 3},
    {"NUKAGE1", 3}, {"NUKAGE2", 3}, {"NUKAGE3", 3}, {"RROCK01", 2}, {"RROCK02", 2}, {"RROCK03", 2},
    {"RROCK04", 2}, {"RROCK05", 2}, {"RROCK06", 2}, {"RROCK07", 2}, {"RROCK08", 2}, {"RROCK09", 2},
    {"RROCK10", 2}, {"RROCK11", 2}, {"RROCK12", 2}, {"RROCK13", 2}, {"RROCK14", 2}, {"RROCK15", 2},
    {"RROCK16", 2}, {"RROCK17", 2}, {"RROCK18", 2}, {"RROCK19", 2}, {"RROCK20", 2}, {"SFLR6_1", 3},
    {"SFLR6_4", 3}, {"SFLR7_1", 3}, {"SFLR7_4", 3}, {"SLIME01", 2}, {"SLIME02", 2}, {"SLIME03", 2},
    {"SLIME04", 2}, {"SLIME05", 2}, {"SLIME06", 2}, {"SLIME07", 2}, {"SLIME08", 2}, {"SLIME09", 2},
    {"SLIME10", 2}, {"SLIME11", 2}, {"SLIME12", 2}, {"SLIME13", 2}, {"SLIME14", 2}, {"SLIME15", 2},
    {"SLIME16", 2}, {"STEP1", 3}, {"STEP2", 3}, {"STONBRF2", 16}, {"STONBRF3", 16}, {"STONBRF4", 16},
    {"STONGYF2", 16}, {"STONGYF3", 16}, {"STONGYF4", 16}, {"SUPPMTF1", 16}, {"SUPPMTF2", 16}, {"SWATER1", 4},
    {"SWATER2", 4}, {"SWATER3", 4}, {"SWATER4", 4}, {"TLITE6_1", 3}, {"TLITE6_4", 3}, {"TLITE6_5", 3},
    {"TLITE6_6", 3}, {"WOODSLF0", 16}, {"WOODSLF1", 16}, {"WOODSLF2", 16}, {"WOODSLF3", 16}, {"WOODSLF4", 16},
    {"WOODSLF5", 16}, {"WOODSLF6", 16}, {"WOODSLF7", 16}, {"WOODSLF8", 16}, {"WOODSLF9", 16},
};

// A name of at most 8 bytes as one word whose order is the names' byte
// order: its first byte highest, NUL bytes after it.
constexpr uint64_t OrderKey(std::string_view name) {
  // Unsigned and exactly 8 bytes wide, so a full-length name fills it with nothing lost, and
  // comparing two keys with < compares the names from their first byte on.
  uint64_t key = 0;
  // Each of the eight rounds moves the key up one byte and puts the next one at the bottom, so the
  // first byte ends in the top 8 bits. The loop runs to 8 even for a shorter name, which fills the
  // rest with zeros: SKY1 becomes 0x534B593100000000. Stopping at the name's end would leave short
  // names with small keys and break the order. The cast to uint8_t matters where char is signed: a
  // byte of 0x80 or more would otherwise be widened as a negative number and set all the higher
  // bits of the key.
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  // A name that is the beginning of another gets the smaller key, because its zero padding meets a
  // real character: FLAT1 comes before FLAT10. Bytes after the eighth have no part in the key, and
  // a NUL inside a name looks the same as padding, so two different texts can share a key unless
  // the caller rules out both cases first.
  return key;
}

// The names' keys, in the same order as the names: a search compares words.
template <size_t N>
constexpr std::array<uint64_t, N> KeysOf(const NamedIn (&table)[N]) {
  // The length N comes from the table itself, so the keys cannot fall out of step with it when
  // rows are added or removed.
  std::array<uint64_t, N> keys{};
  // Index i means the same row in both arrays. The lookup depends on this: it finds a position
  // among the keys and then reads the row at that position in the table. Sorting or filtering the
  // keys here on their own would make it return the bits of some other name.
  for (size_t i = 0; i < N; ++i) keys[i] = OrderKey(table[i].name);
  return keys;
}

// Checks what the binary search relies on: each name has 1 to 8 bytes and its key is strictly
// greater than the one before. It compares the same keys that the search uses, so the order proved
// here is exactly the order searched, with no second definition of byte order that could differ.
// The lists values are not looked at, so a wrong bit in a row passes unnoticed.
template <size_t N>
constexpr bool SortedLumpNames(const NamedIn (&table)[N]) {
  for (size_t i = 0; i < N; ++i) {
    // Comes before the key comparison, since a key stands for the whole name only up to 8 bytes.
    // With a longer name let through, the ninth byte would be dropped and the row could never be
    // found, because the lookup turns away names of that length. The previous row had this same
    // check one round earlier, so both names compared below are of a valid length.
    if (table[i].name.empty() || table[i].name.size() > 8) return false;
    // The first row has no predecessor, hence i > 0. The comparison is strict, so equal keys fail
    // as well as falling ones: a second SKY1 directly after the first is refused, and so is MC2
    // placed before MC19, because '2' is greater than '1' in the third byte. Checking neighbours
    // is enough, for if each key is greater than the last, no two rows anywhere in the table can
    // be equal.
    if (i > 0 && !(OrderKey(table[i - 1].name) < OrderKey(table[i].name))) return false;
  }
  return true;
}
// Turns a misplaced, repeated, empty or overlong name into a build error. Without it such a row
// would compile, and the binary search could then miss names that are in the table, not only the
// misplaced one but also others whose search passes over it. The message does not say which table
// or row is at fault, so look first at the rows changed last.
static_assert(SortedLumpNames(kTextureNames) && SortedLumpNames(kFlatNames), "lump names in byte order, each once");

// Being constexpr, the keys are computed by the compiler and stored as constants: there is no work
// at program start, and a lookup made while another file's static objects are being built already
// finds them ready. They cost 8 bytes a name on top of the table, and in return a search step
// reads one integer instead of following a string_view to its characters.
constexpr auto kTextureKeys = KeysOf(kTextureNames);
// Built from the flat table only. Each key array has to be passed together with the table it came
// from, because a position in one is used as an index into the other.
constexpr auto kFlatKeys = KeysOf(kFlatNames);

// The lookup shared by textures and flats. Table and keys have the same N in the signature, so
// pairing a table with a key array of another length does not compile. The match is exact and
// case-sensitive: the tables hold capital letters, so "sky1" gives 0 where "SKY1" gives 11. A name
// that is not found is an ordinary result and not an error, and it is reported in the same way as
// one that cannot be a lump name at all.
template <size_t N>
uint8_t ListsOf(const NamedIn (&table)[N], const std::array<uint64_t, N>& keys, std::string_view name) {
  // These are names whose key could be mistaken for another's. A nine-byte AQBRIK011 would have
  // the same key as AQBRIK01, since only 8 bytes are packed, and SKY1 followed by a NUL would have
  // the same key as plain SKY1. Both would be reported as listed without this check. It also means
  // that a name read from a fixed 8-byte field has to be cut at its padding before it is passed
  // in, or it gives 0 here.
  if (name.empty() || name.size() > 8 || name.find('\0') != std::string_view::npos) return 0;
  // Past the check above, equal keys mean equal names, so from here on the text itself is no
  // longer needed and no string comparison follows the search.
  const uint64_t key = OrderKey(name);
  // Finds the first key that is not less than the one sought, halving the range at each step,
  // which is valid only because the keys ascend. That is the name's own position if it is listed,
  // and otherwise the place where it would be inserted. For a texture SKY9, which is not in the
  // table, it stops at SK_LEFT, the next greater name after SKY5. A name greater than the last
  // one, such as ZZZZ, gives the end.
  const auto it = std::lower_bound(keys.begin(), keys.end(), key);
  // The end test has to come first, as there is no key to read at the end. The equality test then
  // tells a real match from a mere insertion point: for SKY9 the key found is that of SK_LEFT, so
  // the result is 0 and not the bits of SK_LEFT. On a match, the distance from the start of the
  // keys is the row's index in the table.
  return it != keys.end() && *it == key ? table[it - keys.begin()].lists : 0;
}

}  // namespace

// Looks only among wall textures, so a name that exists just as a flat gives 0, as GRASS1 does.
// For SKY1 the result is 11, meaning that three of the lists have it.
uint8_t TextureLists(std::string_view name) { return ListsOf(kTextureNames, kTextureKeys, name); }
// The same search among the flats. The caller has to know which kind of name it holds, because
// nothing here falls back to the other table: SKY1 gives 0, while F_SKY1 gives 11.
uint8_t FlatLists(std::string_view name) { return ListsOf(kFlatNames, kFlatKeys, name); }

}  // namespace games
