#pragma once

// The lines about a profile's stored list options that a run could not take as they are, in
// both front ends. "%s" is filled by FillTemplate.

namespace velmora::texts {

// "%s": the value as stored, then the name it is stored under.
inline constexpr char kOptionUnread[] =
    "Предупреждение: значение «%s» параметра профиля %s не прочитано, взято значение по "
    "умолчанию.";
inline constexpr char kOptionSlashWithoutCleanUrls[] =
    "Предупреждение: косая черта на конце адресов ставится только у адресов без расширения "
    "страниц; список составлен без неё.";
// "%s": the site URL.
inline constexpr char kOptionRobotsTxtNotAtRoot[] =
    "Предупреждение: robots.txt не изменён: он действует только в корне сайта, а у URL сайта "
    "«%s» есть путь.";

// A profile's exclusion list with a piece that is never read. "%s": the list, the piece (and
// the list again, as the piece's fix).
inline constexpr char kOptionExclusionsLastItemOpen[] =
    "Предупреждение: в списке исключений «%s» последний фрагмент «%s» не закрыт знаком | и не "
    "читается (например, «%s|»): имена с ним не пропускаются.";
inline constexpr char kOptionExclusionsEndEarly[] =
    "Предупреждение: в списке исключений «%s» список кончается на первом пустом фрагменте (||), "
    "«%s» после него не читается: имена с ним не пропускаются.";

}  // namespace velmora::texts
