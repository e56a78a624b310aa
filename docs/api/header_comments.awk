# Reads a public header and writes it back for Doxygen, which reads only
# documentation comments: the headers keep plain // comments, the one source
# of both.
#
# - The first run of // lines after the include guard describes the file.
# - A run of // lines directly above a declaration documents it (///). When
#   overloads of the same name follow at the same indentation before a blank
#   line (or a set of operators, to_string beside operator<<, or any
#   one-line declarations, each on a line of its own, such as a set of
#   fields or getters), the comment documents all of them: they become one member group (///@{ ... ///@}),
#   whose first member's comment Doxygen gives to every member
#   (DISTRIBUTE_GROUP_DOC). Any other member that follows stays undocumented,
#   so that Doxygen says so.
# - A run followed by a blank line or a preprocessor line stays a comment.
# - A comment after a declaration ending in ; or , documents it (///<).
# - Outside `code spans`, what Doxygen would read as a command, a link or
#   HTML is escaped, so that "recorder<U>::registry" and "\t" read as written.
#
#   awk -f header_comments.awk header.hpp

function escape(text,    parts, n, i, out, piece) {
  n = split(text, parts, "`")
  out = ""
  for (i = 1; i <= n; i++) {
    piece = parts[i]
    if (i % 2 == 1) {
      gsub(/\\/, "\\\\", piece)
      gsub(/</, "\\<", piece)
      gsub(/>/, "\\>", piece)
      gsub(/@/, "\\@", piece)
      gsub(/#/, "\\#", piece)
      gsub(/&/, "\\&", piece)
      gsub(/%/, "\\%", piece)
      gsub(/::/, "\\::", piece)
    }
    out = out (i > 1 ? "`" : "") piece
  }
  return out
}

function indentation(line) {
  match(line, /^[ \t]*/)
  return RLENGTH
}

# A // comment line as documentation: its indentation, ///, its escaped text.
function documented(line,    indent, text) {
  indent = substr(line, 1, indentation(line))
  text = substr(line, indentation(line) + 3)
  if (text ~ /^\//) return line  # already documentation
  return indent "///" escape(text)
}

# A line of code, with a comment after a declaration or an enumerator made
# the documentation of it.
function trailing(line,    code, rest, space) {
  if (!match(line, /[;,][ \t]+\/\/ /)) return line
  code = substr(line, 1, RSTART)
  rest = substr(line, RSTART + 1)
  match(rest, /^[ \t]+/)
  space = substr(rest, 1, RLENGTH)
  sub(/^[ \t]+\/\/ /, "", rest)
  return code space "///< " escape(rest)
}

function is_comment(line) { return line ~ /^[ \t]*\/\// }
function opens_scope(line) {
  return line ~ /^[ \t]*(class|struct|union|enum|namespace)([ \t]+class)?[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*([{:]|final|$)/
}
function is_blank(line) { return line ~ /^[ \t]*$/ }

# Writes the comment lines held, as documentation or as they are.
function flush_comments(as_documentation,    i) {
  for (i = 1; i <= held; i++) print(as_documentation ? documented(comments[i]) : comments[i])
  held = 0
}

# What a declaration declares, for telling overloads apart from other
# members: the name before its parameter list; every operator and to_string
# count as one name (a set of operators, to_string beside operator<<); data
# members and type aliases of one line count as one (a set of fields under
# one comment).
function declared_name(line,    name) {
  if (!match(line, /operator[ \t]*\(\)[ \t]*\(|operator[ \t]*[^ \t(A-Za-z_]+[ \t]*\(|[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/))
    return line ~ /;[ \t]*(\/\/.*)?$/ ? "data" : ""
  name = substr(line, RSTART, RLENGTH)
  sub(/[ \t]*\($/, "", name)
  if (name ~ /^operator/ && name !~ /^operator[ \t]*\(\)$/) return "operator"
  if (name == "to_string") return "operator"
  return name
}

# Writes the declarations that followed a documentation comment, as one
# member group when they are several overloads of one name.
function flush_run(    i, j, starts, grouped, pad, name, first_name) {
  if (run_length == 0) return
  starts = 0
  grouped = 1
  for (i = 1; i <= run_length; i++) {
    if (indentation(run[i]) != run_indent || run[i] ~ /^[ \t]*}/) continue
    if (i > 1 && run[i - 1] !~ /[;}][ \t]*(\/\/.*)?$/) continue
    starts++
    # Past a template head, which may take several lines.
    j = i
    while (j < run_length && (run[j] ~ /^[ \t]*template[ \t]*</ || indentation(run[j]) > run_indent)) j++
    name = declared_name(run[j])
    if (name == "") grouped = 0
    if (starts == 1) first_name = name
    else if (name != first_name) grouped = 0
  }
  # One-line declarations under one comment ("n^2" and "n^3") share it too.
  if (starts == run_length) grouped = 1
  grouped = grouped && starts > 1
  pad = substr(run[1], 1, run_indent)
  # The group opens before the comment, which then documents its first
  # member; Doxygen copies it to the others.
  if (grouped) print pad "///@{"
  for (i = 1; i <= doc_length; i++) print doc[i]
  doc_length = 0
  for (i = 1; i <= run_length; i++) print trailing(run[i])
  if (grouped) print pad "///@}"
  run_length = 0
}

BEGIN { held = 0; run_length = 0; doc_length = 0; guard = 0; described = 0 }

{
  line = $0
  # A run of declarations ends at a blank line, a preprocessor line, a line
  # less indented than its first, and a comment at its indentation.
  # Nor does a run hold a class, an enumeration or a namespace: their
  # members are documented one by one.
  if (run_length > 0) {
    if (is_blank(line) || line ~ /^[ \t]*#/ || indentation(line) < run_indent || opens_scope(line) ||
        (is_comment(line) && indentation(line) == run_indent)) {
      flush_run()
    } else {
      run[++run_length] = line
      next
    }
  }
  if (is_comment(line)) {
    comments[++held] = line
    next
  }
  if (held > 0) {
    if (guard && !described) {
      print "/// \\file"
      flush_comments(1)
      described = 1
    } else if (is_blank(line) || line ~ /^[ \t]*#/) {
      flush_comments(0)
    } else {
      if (opens_scope(line)) {
        flush_comments(1)
      } else {
        for (i = 1; i <= held; i++) doc[i] = documented(comments[i])
        doc_length = held
        held = 0
        run[1] = line
        run_length = 1
        run_indent = indentation(line)
        next
      }
    }
  }
  if (line ~ /^#define [A-Z0-9_]+_HPP/) guard = 1
  else if (guard && !described && !is_blank(line)) described = 1  # no comment describes the file
  print trailing(line)
}

END {
  flush_run()
  flush_comments(0)
}
