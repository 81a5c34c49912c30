#pragma once

// The texts of the window (both toolkits share them): its controls, its message boxes and the
// log lines only the window writes. "%s" and "%d" are filled by FillTemplate.

namespace velmora::texts {

// The controls: labels, the run button, and the names screen readers give the others.
inline constexpr char kFolderLabel[] = "Локальная папка";
inline constexpr char kSiteFolderLabel[] = "Папка на сайте";
inline constexpr char kRunButton[] = "Создать";
inline constexpr char kExtensionName[] = "Расширение страниц";
inline constexpr char kFileName[] = "Файл списка";
inline constexpr char kPartName[] = "Часть";
inline constexpr char kResultName[] = "Результат";
inline constexpr char kSaveButton[] = "Сохранить часть";
inline constexpr char kDeleteButton[] = "Удалить часть";
// The Windows window's folder button beside edPath (its tooltip: kBrowseFolder).
inline constexpr char kBrowseButton[] = "…";

// Message boxes: a warning's caption and the standard buttons.
inline constexpr char kWarningCaption[] = "Предупреждение";
inline constexpr char kOkButton[] = "ОК";
inline constexpr char kCancelButton[] = "Отмена";

// A file or folder a log line names that the system would not open. "%s": the path, then the
// system's reason.
inline constexpr char kCannotOpen[] = "Ошибка: не удалось открыть «%s»: %s";

// Profiles. "%s": the profile; "%d": the longest name.
inline constexpr char kNoPartChosen[] = "Ошибка: не выбрана часть.";
inline constexpr char kSeparatorInPartName[] = "Ошибка: имя части не может содержать «\\» и «/».";
inline constexpr char kPartNameTooLong[] = "Ошибка: имя части длиннее %d знаков.";
inline constexpr char kConfirmDelete[] = "Удалить «%s»?";

// The profile box while it is empty: what to type there, for a first start.
inline constexpr char kProfileBoxHint[] = "Имя части, например «Мой сайт»";
inline constexpr char kProfileBoxTooltip[] =
    "Часть хранит значения полей под своим именем. Введите новое имя, заполните поля и нажмите "
    "«Создать» или «Сохранить часть»; сохранённую часть выберите из списка.";

// «Создать» on a profile whose stored fields differ from the ones edited since it was loaded.
// "%s": the profile.
inline constexpr char kKeepEditedFields[] =
    "Значения полей изменены, а в части «%s» сохранены другие. ОК: сохранить изменения в части "
    "и создать список по ним. Отмена: создать список по сохранённым значениям.";

// The log's first hint when no profile is saved yet.
// Short enough for the log's width: the profile box's own hint and tooltip say the rest.
inline constexpr char kFirstStartHint[] =
    "Для начала введите имя части, заполните поля и нажмите «Создать».";

// A run that failed for a reason of its own words (not a file's). "%s": those words.
inline constexpr char kRunFailed[] = "Ошибка: %s";
inline constexpr char kRunFailedUnexpectedly[] = "Ошибка: непредвиденный сбой.";

// Settings the window could not read at start or save at close. "%s": the store's reason.
inline constexpr char kSettingsUnread[] =
    "Ошибка: %s. Сохранённые части не загружены, файл настроек оставлен как есть.";
inline constexpr char kUnknownError[] = "Неизвестная ошибка.";
inline constexpr char kNotSaved[] = "Не сохранены: ";
inline constexpr char kWindowSettingsWhat[] = "положение окна и список частей";
inline constexpr char kFieldSettingsWhat[] = "значения полей";

// A window that cannot start. "%s": the image, or the system's words.
inline constexpr char kImageNotFound[] = "Изображение «%s» не найдено.";
inline constexpr char kWindowClassNotRegistered[] = "Не удалось зарегистрировать класс окна: %s";
inline constexpr char kWindowNotCreated[] = "Не удалось создать окно: %s";

// The folder field: its browse action and the folder dialog's caption.
inline constexpr char kBrowseFolder[] = "Выбрать папку…";
inline constexpr char kBrowseFolderCaption[] = "Локальная папка сайта";

// The run button while a run goes on, and the «...» line with how far the walk has got.
// "%d": the folders read, the pages found.
inline constexpr char kStopButton[] = "Стоп";
inline constexpr char kStopTooltip[] = "Остановить работу (Esc); прежний список останется как был";
inline constexpr char kRunProgress[] = "... прочитано папок: %d, найдено страниц: %d";

// The log's context menu.
inline constexpr char kOpenLogTarget[] = "&Открыть";
inline constexpr char kOpenLogTargetFolder[] = "Открыть &папку";
inline constexpr char kCopyLogLines[] = "&Копировать";

// The options button and the options dialog: the list options a profile keeps.
inline constexpr char kOptionsButton[] = "&Параметры…";
inline constexpr char kOptionsTooltip[] = "Параметры списка этой части";
inline constexpr char kOptionsCaption[] = "Параметры списка";
inline constexpr char kOptionsListGroup[] = "Список";
inline constexpr char kOptionsUrlGroup[] = "Адреса страниц";
inline constexpr char kOptionsPagesGroup[] = "Какие страницы";
inline constexpr char kOptionFormat[] = "&Формат:";
inline constexpr char kOptionFormatByName[] = "по имени файла (.xml — XML)";
inline constexpr char kOptionFormatText[] = "текст: адрес в строке";
inline constexpr char kOptionFormatXml[] = "XML (sitemaps.org)";
inline constexpr char kOptionLastmod[] = "&Даты lastmod (XML):";
inline constexpr char kOptionLastmodTooltip[] =
    "Откуда брать дату изменения страницы, через запятую по порядку: page — дата в заголовке "
    "страницы, git — время последнего коммита, mtime — время изменения файла; none — не "
    "записывать";
inline constexpr char kOptionLastmodInvalid[] =
    "Ошибка: источники дат — page, git, mtime через запятую или none.";
inline constexpr char kOptionSplit[] = "Раз&бить список на файлы по 50 000 адресов и 50 МБ";
inline constexpr char kOptionSort[] = "&Упорядочить адреса";
inline constexpr char kOptionAscii[] = "Только &ASCII: прочие буквы кодами %XX";
inline constexpr char kOptionRobotsTxt[] = "Записать адрес списка в &robots.txt";
inline constexpr char kOptionIndex[] = "&Индексная страница:";
inline constexpr char kOptionIndexHint[] = "например, index.htm";
inline constexpr char kOptionIndexTooltip[] =
    "Страница с таким именем записывается адресом своей папки с «/» на конце";
inline constexpr char kOptionCleanUrls[] = "&Чистые адреса, без расширения страниц";
inline constexpr char kOptionSlash[] = "«/» в конце чистого &адреса";
inline constexpr char kOptionExclusions[] = "Ис&ключения:";
inline constexpr char kOptionExclusionsTooltip[] =
    "Пропускать имена, содержащие фрагмент, или список фрагментов |a|b|; пусто — не "
    "пропускать ничего";
inline constexpr char kOptionIndexable[] =
    "Только страницы для &поисковых систем (noindex, canonical, robots.txt)";

}  // namespace velmora::texts
