# fish completion for velmora-list
complete -c velmora-list -f
complete -c velmora-list -s h -l help -d 'Print the help and exit'
complete -c velmora-list -s V -l version -d 'Print the version line and exit'
complete -c velmora-list -s q -l quiet -d 'Print only errors and warnings'
complete -c velmora-list -l list-profiles -d 'Print the profiles the window saved'
complete -c velmora-list -l profile -x -a '(velmora-list --list-profiles 2>/dev/null | cut -f1)' -d 'Run a profile the window saved'
complete -c velmora-list -l ext -x -a 'htm html' -d 'Page file extension, without the dot'
complete -c velmora-list -l file -r -F -d 'Name of the URL list file written into FOLDER'
complete -c velmora-list -l format -x -a 'txt xml' -d 'List format'
complete -c velmora-list -l lastmod -x -a 'page git mtime none git,mtime page,mtime' -d 'Where lastmod comes from, in order'
complete -c velmora-list -l ascii -d 'Percent-encode non-ASCII letters in URLs too'
complete -c velmora-list -l no-lastmod -d "xml: leave out each page's modification time"
complete -c velmora-list -l split -d 'Write parts within the limits of search engines'
complete -c velmora-list -l sort -d 'URLs in byte order of their paths'
complete -c velmora-list -l indexable -d 'Only the pages search engines should index'
complete -c velmora-list -l clean-urls -d 'URLs without the page extension'
complete -c velmora-list -l slash -d 'With --clean-urls: URLs end with a slash'
complete -c velmora-list -l robots-txt -d 'Name the list in FOLDER/robots.txt'
complete -c velmora-list -l index -x -a 'index.htm index.html' -d "Page name listed as its folder's URL"
complete -c velmora-list -l exclude -x -d 'Names to skip: a fragment or a |-list'
# FOLDER and SITE_URL: only the folder has anything local to offer.
complete -c velmora-list -a '(__fish_complete_directories (commandline -ct))'
