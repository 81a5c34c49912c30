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

// Message boxes: a warning's caption and the standard buttons.
inline constexpr char kWarningCaption[] = "Предупреждение";
inline constexpr char kOkButton[] = "ОК";
inline constexpr char kCancelButton[] = "Отмена";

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

// The controls added beside the described ones: the folder picker, the options and the Stop
// that «Создать» turns into during a run. "&" marks the Alt key's letter (both toolkits).
inline constexpr char kBrowseButton[] = "…";
inline constexpr char kBrowseName[] = "Выбрать папку";
inline constexpr char kBrowseCaption[] = "Выберите локальную папку сайта";
inline constexpr char kOptionsButton[] = "&Параметры…";
inline constexpr char kOptionsName[] = "Параметры списка этой части";
inline constexpr char kStopButton[] = "Стоп";
inline constexpr char kStopName[] = "Остановить создание списка (Esc)";

// The options dialog over a profile's list options. Each label names its control; the
// letters after "&" differ within the dialog.
inline constexpr char kOptionsCaption[] = "Параметры списка";
inline constexpr char kFormatLabel[] = "&Формат:";
inline constexpr char kFormatByName[] = "по имени файла (.xml — XML)";
inline constexpr char kFormatText[] = "текст, адрес в строке";
inline constexpr char kFormatXml[] = "XML (sitemaps.org)";
inline constexpr char kIndexableOption[] =
    "Только страницы для &поисковых систем (метатеги robots, canonical и robots.txt)";
inline constexpr char kCleanUrlsOption[] = "&Чистые адреса, без расширения страниц";
inline constexpr char kSlashOption[] = "с «&/» на конце";
inline constexpr char kIndexPageLabel[] = "&Индексная страница:";
inline constexpr char kIndexPageHint[] = "например, index.htm";
inline constexpr char kLastmodLabel[] = "&Дата изменения:";
inline constexpr char kLastmodNone[] = "не записывать";
inline constexpr char kLastmodMtime[] = "время файла";
inline constexpr char kLastmodPageMtime[] = "дата в странице, иначе время файла";
inline constexpr char kLastmodGitMtime[] = "коммит git, иначе время файла";
inline constexpr char kLastmodPageGitMtime[] = "дата в странице, коммит git, время файла";
inline constexpr char kExclusionsLabel[] = "Ис&ключить имена:";
inline constexpr char kExclusionsHint[] = "фрагменты через «|», например |_vti_|00|";
inline constexpr char kRobotsTxtOption[] = "Вписать адрес списка в &robots.txt";
inline constexpr char kSplitOption[] = "&Разбить на части по 50 000 адресов";
inline constexpr char kSortOption[] = "&Сортировать адреса";
inline constexpr char kAsciiOption[] = "&Буквы не из ASCII кодами %XX";

// The log's context menu.
inline constexpr char kOpenItem[] = "&Открыть";
inline constexpr char kOpenFolderItem[] = "Открыть &папку";
inline constexpr char kCopyItem[] = "&Копировать";
inline constexpr char kCannotOpen[] = "Ошибка: не удалось открыть «%s»: %s";

}  // namespace velmora::texts
