# fish completion for velmora-list
complete -c velmora-list -f
complete -c velmora-list -s h -l help -d 'Print the help and exit'
complete -c velmora-list -l version -d 'Print the version line and exit'
complete -c velmora-list -l ext -x -a 'htm html' -d 'Page file extension, without the dot'
complete -c velmora-list -l file -r -F -d 'Name of the URL list file written into FOLDER'
# FOLDER and SITE_URL: only the folder has anything local to offer.
complete -c velmora-list -a '(__fish_complete_directories (commandline -ct))'
