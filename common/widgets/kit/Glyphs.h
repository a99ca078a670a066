#pragma once

#include "common/widgets/kit/Glyph.h"

#include <span>

// The glyph table by meaning. Code points are those of the bundled Material Icons and
// Font Awesome 4.7 fonts; a test checks each one against its font file.
namespace Glyphs {
using F = IconFamily;

inline constexpr Glyph eye{0xe8f4};      // visibility
inline constexpr Glyph eyeOff{0xe8f5};   // visibility_off (crossed-out eye)
inline constexpr Glyph moreVert{0xe5d4}; // vertical dots
inline constexpr Glyph close{0xe5cd};    // close cross
inline constexpr Glyph clear{0xe14c};    // "clear" cross
inline constexpr Glyph arrowBack{0xe5c4};
inline constexpr Glyph arrowForward{0xe5c8};
inline constexpr Glyph arrowDropDown{0xe5c5};
inline constexpr Glyph keyboardArrowDown{0xe313};
inline constexpr Glyph keyboardArrowLeft{0xe314};
inline constexpr Glyph keyboardArrowRight{0xe315};
inline constexpr Glyph chevronLeft{0xe5cb};
inline constexpr Glyph chevronRight{0xe5cc};
inline constexpr Glyph download{0xe2c4};
inline constexpr Glyph info{0xe88e};
inline constexpr Glyph add{0xe145};
inline constexpr Glyph edit{0xe3c9};
inline constexpr Glyph remove{0xe872}; // delete (bin)
inline constexpr Glyph search{0xe8b6};
inline constexpr Glyph folderOpen{0xe2c8};
inline constexpr Glyph file{0xe24d};
inline constexpr Glyph calendar{0xe935};
inline constexpr Glyph check{0xe5ca};
inline constexpr Glyph checkBox{0xe834};
inline constexpr Glyph checkBoxBlank{0xe835};
inline constexpr Glyph refresh{0xe5d5};
inline constexpr Glyph sync{0xe627};
inline constexpr Glyph settings{0xe8b8};
inline constexpr Glyph person{0xe7fd};
inline constexpr Glyph people{0xe7fb};
inline constexpr Glyph description{0xe873};
inline constexpr Glyph code{0xe86f};
inline constexpr Glyph save{0xe161};
inline constexpr Glyph link{0xe157};
inline constexpr Glyph error{0xe000};
inline constexpr Glyph warning{0xe002};
inline constexpr Glyph help{0xe887};
inline constexpr Glyph cloudDone{0xe2bf};
inline constexpr Glyph cloudOff{0xe2c1};
// Desktop shell: menus, buttons bar, status bar.
inline constexpr Glyph upload{0xe2c6};        // file_upload
inline constexpr Glyph deleteForever{0xe92b}; // bin with a cross
inline constexpr Glyph tools{0xf10b};         // handyman: two crossed tools
inline constexpr Glyph fileOpen{0xeaf3};
inline constexpr Glyph infoOutline{0xe88f};
inline constexpr Glyph helpOutline{0xe8fd};
inline constexpr Glyph globe{0xe80b};   // public
inline constexpr Glyph plug{0xe63c};    // power: a plug
inline constexpr Glyph plugOff{0xe646}; // power_off: a struck-out plug
inline constexpr Glyph faDatabase{0xf1c0, IconFamily::fontAwesome};
inline constexpr Glyph receipt{0xe8b0};
inline constexpr Glyph home{0xe88a};
inline constexpr Glyph logout{0xe9ba};
inline constexpr Glyph send{0xe163};
inline constexpr Glyph checkCircle{0xe86c};
inline constexpr Glyph howToReg{0xe174};     // registration
inline constexpr Glyph cancel{0xe5c9};       // cross in a circle
inline constexpr Glyph networkCheck{0xe640}; // network check
inline constexpr Glyph apps{0xe5c3};         // grid of squares
inline constexpr Glyph layers{0xe53b};       // stacked layers
inline constexpr Glyph dateRange{0xe916};
inline constexpr Glyph equalizer{0xe01d};          // equaliser bars
inline constexpr Glyph playArrow{0xe037};          // right-pointing play triangle
inline constexpr Glyph today{0xe8df};              // calendar page with today marked
inline constexpr Glyph business{0xe0af};           // office building
inline constexpr Glyph saveAlt{0xe171};            // tray with an arrow pointing down
inline constexpr Glyph wifiTetheringError{0xead9}; // no internet connection
inline constexpr Glyph sensors{0xe51e};            // searching
inline constexpr Glyph downloadArrow{0xf090};      // "download": arrow onto a line
inline constexpr Glyph checkCircleOutline{0xe92d};
inline constexpr Glyph storage{0xe1db};   // database
inline constexpr Glyph searchOff{0xea76}; // crossed-out magnifying glass
inline constexpr Glyph coins{0xe8e0};     // two coins ("toll")

inline constexpr Glyph faEye{0xf06e, F::fontAwesome};
inline constexpr Glyph faTimes{0xf00d, F::fontAwesome};
inline constexpr Glyph faCheck{0xf00c, F::fontAwesome};
inline constexpr Glyph faSquare{0xf096, F::fontAwesome};
inline constexpr Glyph faCheckSquare{0xf046, F::fontAwesome};
inline constexpr Glyph faInfoCircle{0xf05a, F::fontAwesome};
inline constexpr Glyph faCalendar{0xf073, F::fontAwesome};
inline constexpr Glyph faChevronDown{0xf078, F::fontAwesome};
inline constexpr Glyph faChevronLeft{0xf053, F::fontAwesome};
inline constexpr Glyph faChevronRight{0xf054, F::fontAwesome};
inline constexpr Glyph faDownload{0xf019, F::fontAwesome};
inline constexpr Glyph faTrash{0xf1f8, F::fontAwesome};
inline constexpr Glyph faPlus{0xf067, F::fontAwesome};
inline constexpr Glyph faPencil{0xf040, F::fontAwesome};
inline constexpr Glyph faSearch{0xf002, F::fontAwesome};
inline constexpr Glyph faFolderOpen{0xf07c, F::fontAwesome};
inline constexpr Glyph faUser{0xf007, F::fontAwesome};
inline constexpr Glyph faUsers{0xf0c0, F::fontAwesome};
inline constexpr Glyph faFileText{0xf0f6, F::fontAwesome};
inline constexpr Glyph faCog{0xf013, F::fontAwesome};
inline constexpr Glyph faRefresh{0xf021, F::fontAwesome};
inline constexpr Glyph faSave{0xf0c7, F::fontAwesome};
inline constexpr Glyph faCode{0xf121, F::fontAwesome};
inline constexpr Glyph faEyeSlash{0xf070, F::fontAwesome};
inline constexpr Glyph faBan{0xf05e, F::fontAwesome};

struct Entry
{
    const char *meaning;
    Glyph glyph;
};
// Every glyph above with its meaning, for checks and the gallery.
std::span<const Entry> table();
} // namespace Glyphs
