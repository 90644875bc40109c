# The option names at the head of each option entry read on standard input, one a line: the
# leading options (-x, --name) and their arguments (NAME, a|b), up to the description's first
# word.
{
  for (i = 1; i <= NF; i++) {
    word = $i
    sub(/,$/, "", word)
    if (word ~ /^--?[a-z0-9][a-z0-9-]*$/) print word
    else if (word !~ /^[A-Z][A-Z0-9.]*$/ && word !~ /\|/) break
  }
}
