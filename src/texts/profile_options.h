#pragma once

// The lines about a profile's stored list options that a run could not take as they are, in
// both front ends. "%s" is filled by FillTemplate.

namespace velmora::texts {

// "%s": the value as stored, then the name it is stored under.
inline constexpr char kOptionUnread[] =
    "Предупреждение: значение «%s» параметра профиля %s не прочитано, взято значение по "
    "умолчанию.";
inline constexpr char kOptionSlashWithoutCleanUrls[] =
    "Предупреждение: «/» на конце адресов ставится только у адресов без расширения страниц; "
    "список составлен без неё.";
// "%s": the site URL.
inline constexpr char kOptionRobotsTxtNotAtRoot[] =
    "Предупреждение: robots.txt не изменён: он действует только в корне сайта, а у URL сайта "
    "«%s» есть путь.";

}  // namespace velmora::texts
