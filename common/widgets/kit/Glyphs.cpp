#include "common/widgets/kit/Glyphs.h"

namespace Glyphs {

namespace {
constexpr Entry g_table[] = {
    {"eye", eye},
    {"moreVert", moreVert},
    {"close", close},
    {"clear", clear},
    {"arrowBack", arrowBack},
    {"arrowForward", arrowForward},
    {"arrowDropDown", arrowDropDown},
    {"keyboardArrowDown", keyboardArrowDown},
    {"keyboardArrowLeft", keyboardArrowLeft},
    {"keyboardArrowRight", keyboardArrowRight},
    {"chevronLeft", chevronLeft},
    {"chevronRight", chevronRight},
    {"download", download},
    {"info", info},
    {"add", add},
    {"edit", edit},
    {"remove", remove},
    {"search", search},
    {"folderOpen", folderOpen},
    {"file", file},
    {"calendar", calendar},
    {"check", check},
    {"checkBox", checkBox},
    {"checkBoxBlank", checkBoxBlank},
    {"refresh", refresh},
    {"sync", sync},
    {"settings", settings},
    {"person", person},
    {"people", people},
    {"description", description},
    {"code", code},
    {"save", save},
    {"link", link},
    {"error", error},
    {"warning", warning},
    {"help", help},
    {"cloudDone", cloudDone},
    {"cloudOff", cloudOff},
    {"receipt", receipt},
    {"home", home},
    {"logout", logout},
    {"faEye", faEye},
    {"faTimes", faTimes},
    {"faCheck", faCheck},
    {"faSquare", faSquare},
    {"faCheckSquare", faCheckSquare},
    {"faInfoCircle", faInfoCircle},
    {"faCalendar", faCalendar},
    {"faChevronDown", faChevronDown},
    {"faChevronLeft", faChevronLeft},
    {"faChevronRight", faChevronRight},
    {"faDownload", faDownload},
    {"faTrash", faTrash},
    {"faPlus", faPlus},
    {"faPencil", faPencil},
    {"faSearch", faSearch},
    {"faFolderOpen", faFolderOpen},
    {"faUser", faUser},
    {"faUsers", faUsers},
    {"faFileText", faFileText},
    {"faCog", faCog},
    {"faRefresh", faRefresh},
    {"faSave", faSave},
    {"faCode", faCode},
};
} // namespace

std::span<const Entry> table()
{
    return g_table;
}

} // namespace Glyphs
