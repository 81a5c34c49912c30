#pragma once

// The system's side of the files a run reads and writes: the reasons that follow a file's name
// in an error line, and the lines of their own. "%s" and "%d" are filled by FillTemplate.

namespace velmora::texts {

// A list file not written, or a file not read: "%s" the file, then the reason.
inline constexpr char kFileNotWritten[] = "Не удалось записать файл «%s»: %s";
inline constexpr char kFileNotRead[] = "Не удалось прочитать файл «%s»: %s";

// Why a list file was not written. "%s": a link's target, zlib's own words.
inline constexpr char kLinkToMissingFile[] = "ссылка указывает на отсутствующий файл «%s»";
inline constexpr char kLinkToOtherThanFile[] = "ссылка указывает не на обычный файл «%s»";
inline constexpr char kGzipStartFailed[] = "не удалось начать сжатие gzip";
inline constexpr char kZlibNotLoaded[] = "не удалось загрузить zlib: %s";
inline constexpr char kGzipFailed[] = "ошибка сжатия gzip";
// "%s": the library's file, the function it lacks.
inline constexpr char kZlibFunctionMissing[] = "%s: нет функции %s";

// Why robots.txt stops the run, or is left as it was while the list is written.
inline constexpr char kRobotsTxtTooLarge[] =
    "файл больше %d МиБ, такой robots.txt программа не меняет";
inline constexpr char kRobotsTxtIsFolder[] = "это папка, а не обычный файл";
inline constexpr char kRobotsTxtIsOther[] = "это не обычный файл (канал, устройство или сокет)";
inline constexpr char kRobotsTxtDanglingLink[] = "это ссылка на отсутствующий файл";
inline constexpr char kRobotsTxtLinkToOther[] = "это ссылка не на обычный файл";
inline constexpr char kRobotsTxtImmutable[] = "файл защищён от изменений (атрибут «i» или «a»)";
inline constexpr char kRobotsTxtIsLink[] =
    "это ссылка, а программа меняет только обычный файл в папке сайта";
inline constexpr char kRobotsTxtHardLinks[] =
    "у файла есть другие имена (жёсткие ссылки: %d), их программа не разрывает и не меняет";
inline constexpr char kFolderNotLocked[] = "не удалось заблокировать папку: %s";
inline constexpr char kRobotsTxtBusyAtStop[] =
    "запрошена остановка, а его меняет другой запуск программы";
inline constexpr char kRobotsTxtBusy[] = "его дольше 10 секунд меняет другой запуск программы";
inline constexpr char kRobotsTxtNotRead[] = "не удалось прочитать: %s";
inline constexpr char kRobotsTxtKeepsChanging[] = "файл всё время меняют, правка не успевает";

// Why the dates of git were not taken. "%s": the system's or git's words.
inline constexpr char kGitNotFound[] = "git не найден (%s)";
inline constexpr char kGitTimedOut[] = "git не ответил за %d с";
inline constexpr char kGitStopped[] = "git остановлен";
inline constexpr char kNotInGitRepository[] = "папка не в репозитории git";
inline constexpr char kGitExitCode[] = "код %d";
inline constexpr char kGitFailed[] = "git завершился с ошибкой: %s";

// The run a stop request ended before the list was in place.
inline constexpr char kRunInterrupted[] = "Работа прервана: файл списка не изменён.";

// File names Windows refuses.
inline constexpr char kWindowsForbiddenCharacter[] =
    "Windows не допускает в именах файлов знаки <>:\"|?* и управляющие символы";
inline constexpr char kWindowsDeviceName[] =
    "в Windows это имя устройства (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9)";
inline constexpr char kWindowsTrailingDotOrSpace[] =
    "Windows отбрасывает точку или пробел в конце имени файла";
inline constexpr char kInvalidFileName[] = "недопустимое имя файла";

// Windows errors worded for what the program does, and one the system has no words for.
inline constexpr char kFileInUse[] = "Файл занят другой программой";
inline constexpr char kFolderHasTheName[] = "Под этим именем уже есть папка";
inline constexpr char kWindowsErrorCode[] = "ошибка Windows %s";

}  // namespace velmora::texts
