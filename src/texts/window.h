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

}  // namespace velmora::texts
