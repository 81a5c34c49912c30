#pragma once

// The lines about a run's inputs: the problems that give no run ("Ошибка: ...") and the
// warnings that still give one ("Предупреждение: ..."). "%s" and "%d" are filled by
// FillTemplate; "%%" is a percent sign.

namespace velmora::texts {

// The folder, the extension, the site URL and the list's name.
inline constexpr char kNoFolder[] = "Ошибка: не указана локальная папка.";
inline constexpr char kFolderMissing[] = "Ошибка: локальная папка отсутствует.";
inline constexpr char kLocalFolderUnreadable[] =
    "Ошибка: не удалось прочитать локальную папку «%s»: %s.";
inline constexpr char kNoExtension[] = "Ошибка: не указано расширение страниц.";
inline constexpr char kNoSiteUrl[] = "Ошибка: не указан URL сайта.";
inline constexpr char kNoFileName[] = "Ошибка: не указано имя файла.";
inline constexpr char kFileLeavesFolder[] =
    "Ошибка: имя файла должно указывать на файл внутри локальной папки.";

// The list's name, when the file of that name must not be replaced. "%s": the file.
inline constexpr char kListWouldReplaceRobotsTxt[] =
    "Ошибка: файл списка «%s» заменил бы robots.txt сайта, правила для поисковых систем; "
    "выберите другое имя.";
inline constexpr char kFileIsNoList[] =
    "Ошибка: файл «%s» уже есть, и это не список адресов: программа его не заменяет; выберите "
    "другое имя.";

// The page extensions. "%s": the extension as typed.
inline constexpr char kExtensionLooksLikePattern[] =
    "Предупреждение: расширение страниц «%s» пишется без точки и без знаков * и ? (например, "
    "htm): с ним не совпадёт ни один файл.";
inline constexpr char kExtensionHasDot[] =
    "Предупреждение: расширение страниц «%s» содержит точку, а расширением файла считается "
    "часть имени после последней точки: с ним не совпадёт ни один файл.";
inline constexpr char kEmptyExtensionItem[] =
    "Предупреждение: в списке расширений страниц «%s» между разделителями | или , есть пустое "
    "место: оно пропущено.";

// The site URL that gives no run. "%s": the URL as typed.
inline constexpr char kSiteUrlScheme[] =
    "Ошибка: URL сайта «%s» должен начинаться с http:// или https://.";
inline constexpr char kSiteUrlNoHost[] = "Ошибка: в URL сайта «%s» не указан сервер.";

// The site URL's warnings. The first "%s" is the URL as typed.
inline constexpr char kSiteUrlMalformed[] =
    "Предупреждение: URL сайта «%s» записан с ошибкой (знак %d), адреса страниц могут быть "
    "неверны.";
inline constexpr char kSiteUrlPort[] =
    "Предупреждение: в URL сайта «%s» номер порта %s больше 65535.";
inline constexpr char kSiteUrlQuery[] =
    "Предупреждение: URL сайта «%s» содержит запрос («?»), пути страниц попадут в него.";
inline constexpr char kSiteUrlFragment[] =
    "Предупреждение: URL сайта «%s» содержит фрагмент («#»), пути страниц попадут в него.";
inline constexpr char kSiteUrlHostName[] =
    "Предупреждение: в URL сайта «%s» недопустимое имя сервера «%s».";
inline constexpr char kSiteUrlSpaces[] = "Предупреждение: URL сайта «%s» содержит пробелы.";
inline constexpr char kSiteUrlControls[] =
    "Предупреждение: URL сайта «%s» содержит управляющие символы, в списке они записаны кодами "
    "%%XX.";
inline constexpr char kSiteUrlNotUtf8[] =
    "Предупреждение: URL сайта «%s» содержит байты не в UTF-8, в списке они записаны кодами "
    "%%XX.";

// velmora-list's --exclude lists that do not read as meant.
inline constexpr char kExcludeLastItemOpen[] =
    "Предупреждение: в --exclude «%s» последний фрагмент «%s» не закрыт знаком | и не читается "
    "(например, «%s|»): имена с ним не пропускаются.";
inline constexpr char kExcludeEndsEarly[] =
    "Предупреждение: в --exclude «%s» список кончается на первом пустом фрагменте (||), «%s» "
    "после него не читается: имена с ним не пропускаются.";

}  // namespace velmora::texts
