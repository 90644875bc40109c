#!/usr/bin/env bash
# Prints, one a line, what bash completion offers for the last word of a command line, as an
# interactive shell would: bash-completion loaded, then the command's completion, from FILE or
# else from where bash-completion looks for it.
# Usage: complete-line.bash [--file FILE] COMMAND WORD... (the last word, maybe empty, is completed)
# Completion functions expect neither -e nor -u.
source /usr/share/bash-completion/bash_completion
if [ "$1" = --file ]; then
  source "$2"
  shift 2
else
  __load_completion "$1"
fi
function=$(complete -p "$1" 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
if [ -z "$function" ]; then
  echo "complete-line: no completion for $1" >&2
  exit 1
fi
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
