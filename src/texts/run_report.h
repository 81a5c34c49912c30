#pragma once

// The sentences of a run's report, as both windows' logs and velmora-list show them. "%s" and
// "%d" are filled by FillTemplate in the order written; "%%" is a percent sign.

namespace velmora::texts {

// The result line and the pages the exclusion patterns left out.
inline constexpr char kResult[] = "Папка «%s», обработано файлов: %d.";
inline constexpr char kExcluded[] = "Пропущено по списку исключений страниц: %d (%s).";
// What the run wrote: the list file with its format, a split XML list's index and its parts, or
// a split text list's folder and its parts (relative names).
inline constexpr char kListWritten[] = "Список записан в файл «%s» (%s).";
inline constexpr char kSplitXmlWritten[] =
    "Список записан в файл-индекс «%s» (%s) и его части: %d (%s).";
inline constexpr char kSplitTextWritten[] = "Список записан по частям в папку «%s» (%s): %d (%s).";
inline constexpr char kFormatText[] = "текст";
inline constexpr char kFormatXml[] = "XML";
inline constexpr char kFormatGzip[] = "%s, сжатие gzip";

// No page has the extension asked, but files with other page extensions are there: each
// extension with its count ("«html» (530), «php» (2)").
inline constexpr char kOtherPageExtensions[] =
    "Предупреждение: страниц с расширением «%s» не найдено, но в папке есть файлы с другими "
    "расширениями страниц: %s; укажите нужное расширение страниц.";
inline constexpr char kExtensionCount[] = "«%s» (%d)";

// Names in one line: "«a», «b» и ещё 2".
inline constexpr char kQuotedName[] = "«%s»";
inline constexpr char kAndMore[] = " и ещё %d";

// Folders the walk could not read: the first ones named, then how many more, then the count.
inline constexpr char kFolderUnreadable[] = "Предупреждение: не удалось прочитать папку «%s»: %s.";
inline constexpr char kMoreFoldersUnreadable[] =
    "Предупреждение: и ещё папок, которые не удалось прочитать: %d.";
inline constexpr char kFoldersUnreadable[] = "Предупреждение: не удалось прочитать папок: %d.";

// Where the pages' dates did not come from.
inline constexpr char kDatesUnparsed[] =
    "Предупреждение: в заголовках страниц (%d) указана дата изменения, которую не удалось "
    "прочитать; для них lastmod дают следующие источники.";
inline constexpr char kGitDatesNotTaken[] =
    "Предупреждение: даты из git не взяты: %s; lastmod дают следующие источники.";

// robots.txt and the parts of an earlier list.
inline constexpr char kPartsRemoved[] =
    "Удалены старые части списка, которые новый список не использует: %d (%s).";
inline constexpr char kPartNotRemoved[] =
    "Предупреждение: не удалось удалить старую часть списка «%s»: %s.";
inline constexpr char kRobotsTxtAdded[] = "В robots.txt добавлена строка «Sitemap: %s».";
inline constexpr char kRobotsTxtNamesList[] = "robots.txt уже называет список: «Sitemap: %s».";
inline constexpr char kRobotsTxtDropped[] =
    "Из robots.txt удалена строка «Sitemap: %s»: этой части списка больше нет.";
inline constexpr char kRobotsTxtLeftAlone[] =
    "Предупреждение: файл «%s» не изменён: %s; список записан, но robots.txt его не называет.";

// What --indexable left out, per reason: a page named ("%s"), how many more, how many in all.
inline constexpr char kRobotsTxtNotAtRoot[] =
    "robots.txt папки не применён: URL сайта %s указывает не на корень сайта, а правила "
    "robots.txt действуют только в корне.";
inline constexpr char kNoindexPage[] = "Не записана страница «%s»: в ней указано noindex.";
inline constexpr char kMoreNoindexPages[] = "И ещё страниц с noindex: %d.";
inline constexpr char kNoindexPages[] = "Не записано страниц с noindex: %d.";
inline constexpr char kCanonicalPage[] =
    "Не записана страница «%s»: её канонический адрес (rel=\"canonical\") — другая страница.";
inline constexpr char kMoreCanonicalPages[] =
    "И ещё страниц с каноническим адресом другой страницы: %d.";
inline constexpr char kCanonicalPages[] =
    "Не записано страниц с каноническим адресом другой страницы: %d.";
inline constexpr char kRefreshPage[] =
    "Не записана страница «%s»: она переадресует на другой адрес (refresh).";
inline constexpr char kMoreRefreshPages[] = "И ещё страниц-переадресаций: %d.";
inline constexpr char kRefreshPages[] = "Не записано страниц-переадресаций: %d.";
inline constexpr char kRobotsTxtPage[] = "Не записана страница «%s»: её запрещает robots.txt.";
inline constexpr char kMoreRobotsTxtPages[] = "И ещё страниц, запрещённых robots.txt: %d.";
inline constexpr char kRobotsTxtPages[] = "Не записано страниц, запрещённых robots.txt: %d.";
inline constexpr char kErrorPage[] =
    "Не записана страница «%s»: это страница ошибки 404, которую сервер показывает вместо "
    "отсутствующих страниц.";
inline constexpr char kMoreErrorPages[] = "И ещё страниц ошибки 404: %d.";
inline constexpr char kErrorPages[] = "Не записано страниц ошибки 404: %d.";
inline constexpr char kPageUnreadable[] =
    "Предупреждение: не удалось прочитать страницу «%s»: %s; она записана в список.";
inline constexpr char kMorePagesUnreadable[] =
    "Предупреждение: и ещё страниц, которые не удалось прочитать: %d.";
inline constexpr char kPagesUnreadable[] = "Предупреждение: не удалось прочитать страниц: %d.";

// What the list left out: repeated URLs, pages beside a namesake folder, wrong times.
inline constexpr char kRepeatedUrl[] =
    "Предупреждение: у страниц «%s» и «%s» один адрес %s; в список записана первая.";
inline constexpr char kMoreRepeatedUrls[] =
    "Предупреждение: и ещё страниц, не записанных из-за повторного адреса: %d.";
inline constexpr char kBesideNamesakeFolder[] =
    "Предупреждение: рядом со страницей есть папка того же имени (x.htm и x/), и по её адресу "
    "без расширения сервер откроет папку, а не страницу; таких страниц: %d (%s).";
inline constexpr char kTimesLeftOut[] =
    "Предупреждение: время изменения неверно (до 1970 года или в будущем), lastmod не записан у "
    "страниц: %d.";

// What stops the list being read as meant.
inline constexpr char kTooLongForLoc[] =
    "Предупреждение: не записано в XML-список страниц с адресом длиннее 2047 знаков (больше "
    "sitemaps.org не допускает): %d (%s).";
inline constexpr char kOverLimits[] =
    "Предупреждение: в файле списка %d адресов, %d байт; поисковые системы читают из одного "
    "файла не больше 50000 адресов и 50 МБ (52428800 байт).";
inline constexpr char kOldListKept[] =
    "Предупреждение: страниц не найдено, файл списка «%s» от прошлого запуска оставлен как был.";

// A run ended by a file it could not write or read: the file and the system's reason.
inline constexpr char kWriteFailure[] = "Ошибка: не удалось записать файл «%s»: %s.";
inline constexpr char kReadFailure[] = "Ошибка: не удалось прочитать файл «%s»: %s.";

}  // namespace velmora::texts
