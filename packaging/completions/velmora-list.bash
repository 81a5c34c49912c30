# bash completion for velmora-list                                     -*- shell-script -*-
# Options that take a value are listed in both the case below and the positional count.

_velmora_list() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --ext)
            COMPREPLY=($(compgen -W 'htm html' -- "$cur"))
            return
            ;;
        --file)
            _filedir
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'txt xml' -- "$cur"))
            return
            ;;
        --index)
            COMPREPLY=($(compgen -W 'index.htm index.html' -- "$cur"))
            return
            ;;
        --lastmod)
            COMPREPLY=($(compgen -W 'page git mtime none git,mtime page,mtime' -- "$cur"))
            return
            ;;
        --exclude)
            return
            ;;
        --profile)
            # The saved profiles' names: the first column of --list-profiles.
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$("${words[0]}" --list-profiles 2>/dev/null | cut -f1)" -- "$cur"))
            return
            ;;
        -h | --help | -V | --version | --list-profiles)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--ext --file --format --ascii --no-lastmod --lastmod --split --sort --indexable --clean-urls --slash --robots-txt --index --exclude --profile --list-profiles --quiet --help --version' -- "$cur"))
        return
    fi

    # FOLDER is the first word that is neither an option nor an option's value; SITE_URL
    # follows it and has nothing local to complete.
    local i positionals=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --ext | --file | --format | --index | --exclude | --profile | --lastmod) ((i++)) ;;
            -*) ;;
            *) ((positionals++)) ;;
        esac
    done
    ((positionals == 0)) && _filedir -d
} &&
    complete -F _velmora_list velmora-list
