# bash completion for zvit1df-cli: commands, their words, options, and the DOCIDs of the
# program folder in use (from `zvit1df-cli docs list`, the same --home as the line typed).

_zvit1df_cli_docids()
{
    local -a home=()
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --home) home=(--home "${COMP_WORDS[i + 1]}") ;;
        --home=*) home=("${COMP_WORDS[i]}") ;;
        esac
    done
    "${COMP_WORDS[0]}" "${home[@]}" docs list 2>/dev/null | tail -n +2 | cut -f1
}

_zvit1df_cli()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}

    local commands="init folders tables settings archive org inspections persons docs doc rows import-v1"

    # The command and its words, after the global options.
    local i command="" sub="" subIndex=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --home)
            ((i++))
            continue
            ;;
        --home=* | --yes | --help | -h) continue ;;
        esac
        if [[ -z $command ]]; then
            command=${COMP_WORDS[i]}
        elif [[ -z $sub ]]; then
            sub=${COMP_WORDS[i]}
            subIndex=$i
        fi
    done

    case $prev in
    --home | --to | --map)
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --pdf)
        COMPREPLY=($(compgen -f -X '!*.pdf' -- "$cur") $(compgen -d -- "$cur"))
        return
        ;;
    --quarter)
        COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur"))
        return
        ;;
    --type)
        COMPREPLY=($(compgen -W "0 1 2" -- "$cur"))
        return
        ;;
    --clear)
        COMPREPLY=($(compgen -W "yes no" -- "$cur"))
        return
        ;;
    --year | --date | --docid | --kod) return ;;
    esac

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--home --yes --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    if [[ -z $sub ]]; then
        local words=""
        case $command in
        init | import-v1)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        folders) words="list" ;;
        settings) words="get set" ;;
        archive | docs) words="list" ;;
        org) words="show set" ;;
        inspections) words="list add" ;;
        persons) words="list add delete mark export import import-dbf" ;;
        doc) words="create copy delete info versions make-current rows add set header recalc check fill
                    delete-rows sort select export import package print rtf" ;;
        rows) words="show set" ;;
        esac
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        return
    fi

    # Options of a command's word; the DOCID where a document command expects it.
    local options=""
    case "$command $sub" in
    "docs list") options="--quarter" ;;
    "doc create") options="--year --quarter --persons --passport" ;;
    "doc copy" | "doc import") options="--year --quarter" ;;
    "doc sort") options="--desc" ;;
    "doc export" | "doc package") options="--to" ;;
    "doc print") options="--pdf --date" ;;
    "doc rtf") options="--date" ;;
    "persons import") options="--clear" ;;
    "persons import-dbf") options="--map --clear" ;;
    "rows set") options="--year --quarter --type --passport --docid --kod" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    if [[ $command == doc && $((COMP_CWORD - subIndex)) -eq 1 ]]; then
        case $sub in
        create) ;;
        import)
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
        *)
            COMPREPLY=($(compgen -W "$(_zvit1df_cli_docids)" -- "$cur"))
            ;;
        esac
        return
    fi
    case "$command $sub" in
    "persons export" | "persons import" | "persons import-dbf" | "rows show" | "rows set" | "doc rtf")
        COMPREPLY=($(compgen -f -- "$cur"))
        ;;
    esac
}

complete -F _zvit1df_cli zvit1df-cli
