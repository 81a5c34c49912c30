#include "cli/usage.h"

#include <string_view>

namespace velmora::cli {
namespace {

// "--ext: 1 required TEXT missing" -> "--ext"; the whole message when it names no option.
std::string_view NamedOption(std::string_view message) {
    const std::size_t colon = message.find(':');
    if (colon == std::string_view::npos || !message.starts_with('-')) return {};
    return message.substr(0, colon);
}

// "The following argument was not expected: a" or "... arguments were not expected: a b"
std::string_view Unexpected(std::string_view message) {
    const std::size_t colon = message.rfind(": ");
    return colon == std::string_view::npos ? message : message.substr(colon + 2);
}

}  // namespace

const std::string& HelpText() {
    static const std::string text =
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
  --profile ИМЯ          взять четыре поля профиля, сохранённого окном
                         (регистр букв не важен); ключи и аргументы
                         командной строки заменяют его значения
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
    return text;
}

std::string DescribeParseError(const CLI::ParseError& error) {
    const std::string_view message = error.what();
    const std::string option(NamedOption(message));
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::string what(Unexpected(message));
        if (what.starts_with('-')) return "неизвестный ключ «" + what + "»";
        return "лишний аргумент «" + what + "»";
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && option == "--format") {
        return "у ключа --format бывает значение txt или xml";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !option.empty()) {
        if (message.find("missing") != std::string_view::npos) {
            return "у ключа " + option + " нет значения";
        }
        return "ключ " + option + " не принимает значения";
    }
    return "неверная командная строка (" + std::string(message) + ")";
}

}  // namespace velmora::cli
