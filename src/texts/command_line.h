#pragma once

// The command lines' own texts: the help of both programs, their usage errors and the lines
// only velmora-list prints.

namespace velmora::texts {

// velmora-list --help.
inline constexpr char kListHelp[] =
    R"(velmora-list — записывает адреса страниц сайта, копия которого лежит в папке
FOLDER, в файл списка в этой папке.

Запуск:
  velmora-list [КЛЮЧИ] FOLDER SITE_URL
                         записать список страниц папки FOLDER
  velmora-list --profile ИМЯ [КЛЮЧИ] [FOLDER [SITE_URL]]
                         то же для профиля, сохранённого окном
  velmora-list --list-profiles
                         показать профили, сохранённые окном

Аргументы:
  FOLDER                 локальная папка со страницами сайта
  SITE_URL               URL сайта, копией которого служит FOLDER

Ключи:
  -h, --help             показать эту справку и выйти
  -V, --version          показать строку версии и выйти
  -q, --quiet            печатать только ошибки и предупреждения
  --ext РАСШИРЕНИЯ       расширение страниц без точки (по умолчанию htm;
                         регистр латинских букв A–Z не важен) или несколько
                         через | или запятую: htm|html
  --file ИМЯ             файл списка в папке FOLDER или в её подпапке
                         (по умолчанию sitemap.txt, с --format xml —
                         sitemap.xml; не абсолютный путь и без «..»);
                         «-» выводит список в стандартный вывод (строки
                         кончаются LF, в Windows — CR LF; в файле — всегда
                         CR LF), а все сообщения — в поток ошибок
  --format txt|xml       txt: по адресу в строке; xml: urlset sitemaps.org
                         0.9. По умолчанию файл с именем на .xml или
                         .xml.gz — xml, иначе txt; имя на .gz сжимается gzip
  --ascii                записывать и буквы не из ASCII кодами %XX (в xml —
                         всегда)
  --no-lastmod           xml: не записывать время изменения страниц
                         (lastmod)
  --lastmod ИСТОЧНИКИ    xml: откуда брать lastmod, через запятую по порядку
                         (первый, кто знает дату страницы): page — дата
                         в заголовке страницы (article:modified_time,
                         og:updated_time, dateModified), git — время
                         последнего коммита со страницей, mtime
                         (по умолчанию) — время изменения файла; none —
                         как --no-lastmod
  --split                писать части не больше 50 000 адресов и 50 МБ
                         каждая: txt — ИМЯ-1.РАСШ, ИМЯ-2.РАСШ, ...; xml —
                         ИМЯ-ID-1.РАСШ, ИМЯ-ID-2.РАСШ, ... с новым ID при
                         каждом запуске и sitemapindex ИМЯ.РАСШ со ссылками
                         на них (части прежнего индекса удаляются, когда
                         его заменит новый)
  --sort                 адреса в порядке байтов их путей (удобно сравнивать
                         списки); с --index — в порядке самих адресов:
                         адрес сайта первым
  --index ИМЯ            страница с таким именем (например, index.htm, без
                         папки; регистр латинских букв A–Z не важен)
                         записывается адресом своей папки с «/» на конце
  --clean-urls           адреса без расширения страниц, как отвечает сервер
                         с «чистыми» адресами: about.htm — …/about
                         (с --index папка — …/docs/); две страницы с одним
                         адресом (a.htm и a.html) дают его один раз
  --slash                с --clean-urls: такие адреса кончаются «/»
                         (…/about/)
  --robots-txt           записать адрес списка в FOLDER/robots.txt строкой
                         «Sitemap: URL» (если её там нет; нет файла — он
                         создаётся); только когда SITE_URL — корень сайта
  --exclude ШАБЛОНЫ      пропускать имена, содержащие фрагмент, или список
                         фрагментов |a|b| (по умолчанию |_vti_|00|). Первый
                         --exclude заменяет список по умолчанию, каждый
                         следующий добавляет к нему свои фрагменты;
                         --exclude= очищает список: не пропускается ничего
  --indexable            только страницы для поисковых систем: читается
                         заголовок (head) каждой страницы и robots.txt
                         папки; не записываются страницы
                         с <meta name="robots" content="noindex"> (или
                         none), с каноническим адресом (rel="canonical")
                         другой страницы, с переадресацией
                         <meta http-equiv="refresh">, запрещённые
                         robots.txt (он действует, когда SITE_URL — корень
                         сайта; группа «User-agent: *»). В xml
                         записываются языковые версии (hreflang) как
                         <xhtml:link>
  --profile ИМЯ          взять четыре поля и параметры списка профиля,
                         сохранённого окном (регистр букв не важен); ключи
                         и аргументы командной строки заменяют его значения
  --list-profiles        показать сохранённые профили по одному в строке:
                         имя, папка и URL сайта через табуляцию

Что пропускается: имена, начинающиеся с точки, — всегда; по умолчанию ещё
и все имена, где есть «_vti_» или «00», в том числе папки со всем
содержимым: top100.htm, news/2009/jan.htm. Изменить это можно ключом
--exclude. Сколько страниц пропущено по списку исключений, говорит строка
сообщений, она же называет первые десять (имена с «_vti_» не называются).
Сам файл списка, его части и индекс в список не попадают и с расширением
страниц в имени.

Сообщения о ходе работы идут в стандартный вывод, строки «Ошибка: …»
и «Предупреждение: …» — в стандартный поток ошибок; управляющие символы
в именах выводятся кодами (\e, \t, \xHH). Если поток ошибок — терминал,
долгая работа показывает там строку хода работы (не с --quiet и не когда
--file - выводит список на тот же терминал). Повторённый ключ (кроме
--exclude) берёт последнее значение. Если стандартный вывод не принимает
сообщения, об этом говорит строка в потоке ошибок, а код завершения
по-прежнему говорит о файле списка.

Коды завершения:
  0    список записан полностью (или страниц нет)
  1    ошибка: список не записан
  2    ошибка в командной строке
  3    список записан, но некоторые папки (с --indexable —
       и страницы) прочитать не удалось
  130  работу остановил Ctrl+C (SIGINT); файл списка не изменён
  143  работу остановил SIGTERM (в Windows — закрытие консоли);
       файл списка не изменён
  129  работу остановил SIGHUP; файл списка не изменён
  Остановка после записи списка кода не меняет: список новый.
)";

// velmora --help: no line wider than 79 columns.
inline constexpr char kWindowHelp[] =
    R"(velmora — окно «Norvane»: записывает адреса страниц сайта, копия которого
лежит в локальной папке, в файл списка в этой папке (по умолчанию sitemap.txt).
Папку, расширение страниц, адрес сайта и имя файла списка окно хранит
в профилях (~/.config/Kestrune/Velmora.ini).

То же самое для сценариев и командной строки делает velmora-list
(подробнее: velmora-list --help).

Запуск:
  velmora [КЛЮЧИ]

Ключи:
  -h, --help             показать эту справку и выйти
  -V, --version          показать строку версии и выйти

Стандартные ключи Qt передаются Qt: -platform ИМЯ, -display ЭКРАН,
-style СТИЛЬ, -reverse, -session ИД и другие.
)";

// What follows a usage error's line: "\nПодробнее: PROGRAM --help".
inline constexpr char kMoreInfo[] = "\nПодробнее: ";

// Usage errors: one line, without the program's name. "%s" is the argument or option as given.
inline constexpr char kUnknownOption[] = "неизвестный ключ «%s»";
inline constexpr char kExtraArgument[] = "лишний аргумент «%s»";
inline constexpr char kOptionWithoutValue[] = "у ключа %s нет значения";
inline constexpr char kOptionTakesNoValue[] = "ключ %s не принимает значения";
inline constexpr char kFormatValues[] = "у ключа --format бывает значение txt или xml";
inline constexpr char kBadCommandLine[] = "неверная командная строка (%s)";
inline constexpr char kNoFolderArgument[] = "не указана папка FOLDER";
inline constexpr char kNoSiteUrlArgument[] = "не указан URL сайта SITE_URL";
inline constexpr char kSplitToStandardOutput[] =
    "--split пишет части списка в файлы, а --file - выводит список в стандартный вывод";
inline constexpr char kLastmodValues[] =
    "у ключа --lastmod бывают значения page, git, mtime (через запятую) или none";
inline constexpr char kSlashWithoutCleanUrls[] = "--slash действует только вместе с --clean-urls";
inline constexpr char kRobotsTxtToStandardOutput[] =
    "--robots-txt записывает в robots.txt адрес файла списка, а --file - выводит список в "
    "стандартный вывод";
inline constexpr char kRobotsTxtOptionNotAtRoot[] =
    "--robots-txt: robots.txt действует только в корне сайта, а у SITE_URL есть путь";

// A write to standard output that failed, in the window program: "PROGRAM: ...REASON".
inline constexpr char kStandardOutputUnwritable[] = ": не удалось записать в стандартный вывод: ";

// velmora-list's lines about its profiles. "%s": the program, the profile, the system's words.
inline constexpr char kProfilesUnsupported[] = "Ошибка: эта сборка %s не читает профили окна.";
inline constexpr char kProfilesUnreadable[] = "Ошибка: %s.";
inline constexpr char kProfileNotFound[] = "Ошибка: профиль «%s» не найден";
inline constexpr char kNoSavedProfiles[] = ": сохранённых профилей нет.";
inline constexpr char kSavedProfiles[] = ". Сохранённые профили: %s.";

// --index with a folder in it, and the advice for a list over the limits ("%s": the program).
inline constexpr char kIndexNameHasFolder[] =
    "Предупреждение: имя индексной страницы «%s» содержит разделитель папок, а сравнивается с "
    "именем файла без папки: с ним не совпадёт ни одна страница (например, index.htm).";
inline constexpr char kSplitAdvice[] =
    "Предупреждение: разбить список на части можно так: %s --split.";

// The end of a run that standard output or the run itself cut short.
inline constexpr char kStoppedAfterPublishing[] =
    "Предупреждение: остановка запрошена, когда файл списка уже был записан: он новый и полный.";
inline constexpr char kLogUnwritable[] =
    "Предупреждение: не удалось вывести сообщения в стандартный вывод: %s.";
inline constexpr char kResultUnwritable[] = "Ошибка: не удалось записать в стандартный вывод: %s.";
inline constexpr char kFailure[] = "Ошибка: %s";
inline constexpr char kUnexpectedFailure[] = "Ошибка: непредвиденный сбой.";

// The progress line on a terminal.
inline constexpr char kProgress[] = "Прочитано папок: %d, найдено страниц: %d";

}  // namespace velmora::texts
