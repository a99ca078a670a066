/*
 * Lists the names a C++ source declares at namespace scope, along with its macros, using
 * directives, includes and identifiers, by walking tokens rather than parsing fully. The scanner
 * keeps a stack of open braces: at namespace scope tokens gather into a statement, while inside a
 * body only braces, enumerators and using directives are followed. A ';' or '{' hands the gathered
 * statement to analyze, which sorts it by its leading words and records names through declare. The
 * statement and its analyzed flag are shared between these steps, so a statement has to be
 * analyzed before it is cleared, and only once.
 */
#include "FileScopeNames.h"

#include "SourceTokens.h"

#include <algorithm>
#include <cctype>

namespace unitycheck {

namespace {

// Capitals, digits and underscores, starting with a capital and at least two characters long:
// Q_OBJECT passes, while a template parameter such as T does not.
bool isMacroName(const std::string &word)
{
    // The casts matter because std::isupper and std::isdigit are undefined for negative char
    // values.
    return word.size() > 1 && std::isupper(static_cast<unsigned char>(word[0])) &&
           std::all_of(word.begin(), word.end(), [](char c) {
               return std::isupper(static_cast<unsigned char>(c)) ||
                      std::isdigit(static_cast<unsigned char>(c)) || c == '_';
           });
}

// These words pass isMacroName too. They are told apart so that analyze does not skip them as
// plain macro calls, since they define a class.
bool isGoogleTestMacro(const std::string &word)
{
    return word == "TEST" || word == "TEST_F" || word == "TEST_P" || word == "TYPED_TEST" ||
           word == "TYPED_TEST_P";
}

// Puts the tokens in [from, to) back into text, with a space only between two neighbouring
// identifiers, so that they do not run together: `Foo Bar` keeps its space and `std::string` gets
// none.
std::string join(const std::vector<Token> &tokens, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to && i < tokens.size(); ++i) {
        // Non-empty text means at least one token was added, which keeps tokens[i - 1] inside the
        // range.
        if (!text.empty() && tokens[i].kind == Token::Kind::Identifier &&
            tokens[i - 1].kind == Token::Kind::Identifier) {
            text += ' ';
        }
        text += tokens[i].text;
    }
    return text;
}

// Index past the bracket group opening at `open` (the closing one excluded when unbalanced).
size_t skipGroup(const std::vector<Token> &tokens, size_t open, const char *opening,
                 const char *closing)
{
    // Only the given pair of brackets is counted. For `(a(b)c)` the depth goes 1, 2, 1, 0, and the
    // result is the index just after the last parenthesis.
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].text == opening) {
            ++depth;
        } else if (tokens[i].text == closing && --depth == 0) {
            return i + 1;
        }
    }
    // An unclosed group swallows the rest, which ends the callers' loops instead of leaving them
    // stuck on the same token.
    return tokens.size();
}

// One entry of the stack for each brace still open. Body stands for functions, classes and
// initializers, and for every brace nested in a body or an enum.
struct Scope
{
    enum class Kind { Namespace, AnonymousNamespace, Linkage, Enum, Body };
    Kind kind;
    std::string name;
    // Set only for an unscoped enum, whose enumerators are visible in the namespace around it.
    bool enumeratorsAtNamespaceScope = false;
};

// What a namespace-scope statement ending at '{' opens.
struct Opened
{
    // Whatever is not recognized counts as a body, so its content is not taken for namespace-scope
    // declarations.
    Scope::Kind kind = Scope::Kind::Body;
    bool unscopedEnum = false;
};

class Scanner
{
public:
    explicit Scanner(std::string_view source)
        : tokenized(tokenize(source))
    {
    }

    FileScopeNames run()
    {
        // Macros come ready from the tokenizer. They get an empty namespace path because the
        // preprocessor knows no namespaces.
        for (const MacroDefinition &macro : tokenized.macros) {
            out.names.push_back(
                {"", macro.name, DeclaredName::Kind::Macro, macro.line, true, std::string()});
        }
        const std::vector<Token> &tokens = tokenized.tokens;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token &token = tokens[i];
            // Identifiers are gathered at every depth, function bodies included, unlike the
            // declared names.
            if (token.kind == Token::Kind::Identifier) {
                out.identifiers.insert(token.text);
            }
            if (atNamespaceScope()) {
                namespaceScopeToken(token);
            } else {
                // The index is passed rather than the token, because bodyToken looks at what
                // follows.
                bodyToken(tokens, i);
            }
        }
        out.includes = tokenized.includes;
        // `out` is a member, so a plain return would copy it. Moving it leaves the scanner good
        // for one run only.
        return std::move(out);
    }

private:
    // An empty stack counts as namespace scope, and a single body or enum anywhere on the stack is
    // enough to leave it.
    bool atNamespaceScope() const
    {
        return std::all_of(scopes.begin(), scopes.end(), [](const Scope &scope) {
            return scope.kind == Scope::Kind::Namespace ||
                   scope.kind == Scope::Kind::AnonymousNamespace ||
                   scope.kind == Scope::Kind::Linkage;
        });
    }

    // Any enclosing level counts: a named namespace inside an anonymous one is still local to the
    // source.
    bool inAnonymousNamespace() const
    {
        return std::any_of(scopes.begin(), scopes.end(), [](const Scope &scope) {
            return scope.kind == Scope::Kind::AnonymousNamespace;
        });
    }

    // Anonymous namespaces and linkage blocks add nothing to the path: `b` inside an anonymous
    // namespace inside `a` gives "a::b".
    std::string namespacePath() const
    {
        std::string path;
        for (const Scope &scope : scopes) {
            if (scope.kind == Scope::Kind::Namespace) {
                path += path.empty() ? scope.name : "::" + scope.name;
            }
        }
        return path;
    }

    // The name is recorded under the namespaces open at this moment, so this has to be called
    // before the scope stack changes. The definition is filled in for aliases only.
    void declare(const Token &at, DeclaredName::Kind kind, bool fileLocal,
                 std::string definition = std::string())
    {
        out.names.push_back(
            {namespacePath(), at.text, kind, at.line, fileLocal, std::move(definition)});
    }

    void endStatement()
    {
        statement.clear();
        analyzed = false;
    }

    void namespaceScopeToken(const Token &token)
    {
        if (token.kind == Token::Kind::Punct && token.text == ";") {
            // In `int x{1};` the statement was already analyzed at its '{'. Doing it again at the
            // ';' would record x twice.
            if (!analyzed) {
                analyze(false);
            }
            endStatement();
        } else if (token.kind == Token::Kind::Punct && token.text == "{") {
            open();
        } else if (token.kind == Token::Kind::Punct && token.text == "}") {
            endStatement();
            // A '}' seen here closes a namespace or linkage block. An unmatched one finds the
            // stack empty and is ignored.
            if (!scopes.empty()) {
                scopes.pop_back();
            }
        } else {
            statement.push_back(token);
        }
    }

    void open()
    {
        size_t first = 0;
        // Steps over the first word of `inline namespace v1 {`; for other inline statements the
        // test below fails and they are analyzed whole.
        if (!statement.empty() && statement[0].text == "inline") {
            first = 1;
        }
        if (statement.size() > first && statement[first].text == "namespace") {
            // All that follows the keyword is the name, so `namespace a::b {` makes one scope
            // called "a::b", and nothing at all means an anonymous namespace.
            const std::string name = join(statement, first + 1, statement.size());
            scopes.push_back(
                {name.empty() ? Scope::Kind::AnonymousNamespace : Scope::Kind::Namespace, name});
            endStatement();
            return;
        }
        // Exactly two tokens, as in `extern "C" {`. With a declaration after the literal, the
        // brace belongs to a function and goes on to analyze.
        if (statement.size() == 2 && statement[0].text == "extern" &&
            statement[1].kind == Token::Kind::Literal) {
            scopes.push_back({Scope::Kind::Linkage, std::string()});
            endStatement();
            return;
        }
        Opened opened;
        // One statement can open several braces: in `A::A() : x{1}, y{2} {` the first is analyzed
        // and the others only push a body.
        if (!analyzed) {
            opened = analyze(true);
            analyzed = true;
        }
        Scope scope{opened.kind, std::string()};
        scope.enumeratorsAtNamespaceScope = opened.unscopedEnum;
        scopes.push_back(scope);
        // The first identifier after an enum's brace is an enumerator. For other scopes the flag
        // is set too but not read.
        expectEnumerator = true;
    }

    // Inside a function, class, enum or initializer: only braces and enumerators matter.
    void bodyToken(const std::vector<Token> &tokens, size_t at)
    {
        const Token &token = tokens[at];
        // Empty at the last token, which then matches none of the tests on it.
        const std::string next = at + 1 < tokens.size() ? tokens[at + 1].text : std::string();
        if (token.text == "using" && next == "namespace") {
            size_t end = at + 2;
            while (end < tokens.size() && tokens[end].text != ";") {
                ++end;
            }
            // Kept apart from the directives at namespace scope, as this one reaches no further
            // than its block. The name is joined up to the ';', giving for instance
            // "std::chrono_literals".
            out.openedInFunctions.insert(join(tokens, at + 2, end));
        }
        // Pushing to or popping from the stack invalidates this reference, so both brace branches
        // return without touching it again.
        Scope &top = scopes.back();
        if (token.kind == Token::Kind::Punct && token.text == "{") {
            scopes.push_back({Scope::Kind::Body, std::string()});
            return;
        }
        if (token.kind == Token::Kind::Punct && token.text == "}") {
            scopes.pop_back();
            // A function body ends its statement; a class, enum or initializer goes on to ';'
            // (a constructor's initializer list to its next member or its body).
            if (atNamespaceScope() && next != ";" && next != "," && next != "{") {
                // In `void f() { } int x;` the token after the brace is `int`, so the head of f is
                // dropped before the next statement is gathered.
                endStatement();
            }
            return;
        }
        if (top.kind != Scope::Kind::Enum) {
            return;
        }
        // Commas inside parentheses or angle brackets do not separate enumerators: in `A = f(1,
        // 2), B` only the second comma announces a new one.
        if (token.text == "(" || token.text == "<") {
            ++enumNesting;
        } else if ((token.text == ")" || token.text == ">") && enumNesting > 0) {
            --enumNesting;
        } else if (token.text == "," && enumNesting == 0) {
            expectEnumerator = true;
        } else if (expectEnumerator && token.kind == Token::Kind::Identifier) {
            // The identifiers in an enumerator's value are passed over until the next separating
            // comma: `Red = Base, Green` gives Red and Green.
            expectEnumerator = false;
            // The enumerators of a scoped enum need its name in front, so they do not enter the
            // namespace.
            if (top.enumeratorsAtNamespaceScope) {
                declare(token, DeclaredName::Kind::Enumerator, true);
            }
        }
    }

    // The statement gathered at namespace scope, ended by ';' or by the '{' of its body.
    Opened analyze(bool endedByBrace)
    {
        const std::vector<Token> &head = statement;
        Opened opened;
        size_t b = 0;
        // template <...>, [[attributes]], and macro calls without a semicolon before the
        // declaration (Q_DECLARE_METATYPE(T)).
        while (b < head.size()) {
            // Each round skips one prefix and looks again, as they can follow one another in any
            // order. The index always moves forward or the loop ends.
            if (head[b].text == "template" && b + 1 < head.size() && head[b + 1].text == "<") {
                b = skipGroup(head, b + 1, "<", ">");
            } else if (head[b].text == "[" && b + 1 < head.size() && head[b + 1].text == "[") {
                b = skipGroup(head, b, "[", "]");
            } else if (isMacroName(head[b].text) && !isGoogleTestMacro(head[b].text) &&
                       b + 1 < head.size() && head[b + 1].text == "(") {
                const size_t end = skipGroup(head, b + 1, "(", ")");
                // A prefix test, so longer macro names starting this way count too. In
                // `Q_GLOBAL_STATIC(Type, name)` the tokens from b are the macro, '(', Type, ','
                // and name, which puts the variable at b + 4. The macro declares it without any
                // usual declaration to find.
                if (head[b].text.rfind("Q_GLOBAL_STATIC", 0) == 0 && b + 4 < head.size() &&
                    head[b + 3].text == ",") {
                    declare(head[b + 4], DeclaredName::Kind::Variable, true);
                }
                b = end;
            } else {
                break;
            }
        }
        // Nothing is left after the prefixes, or the statement was empty, as with a stray ';'.
        if (b >= head.size()) {
            return opened;
        }
        const std::string &first = head[b].text;
        if (first == "using") {
            // Three forms start with `using`: a directive goes to the openings, `using X = T`
            // declares an alias with T as its definition, and a using-declaration such as `using
            // a::b` records nothing.
            if (b + 1 < head.size() && head[b + 1].text == "namespace") {
                out.openings.push_back({join(head, b, head.size()), head[b].line});
            } else if (b + 2 < head.size() && head[b + 2].text == "=") {
                declare(head[b + 1], DeclaredName::Kind::Alias, true,
                        join(head, b + 3, head.size()));
            }
            return opened;
        }
        if (first == "namespace") {
            // `namespace fs = std::filesystem` declares the alias fs with the definition
            // "std::filesystem".
            if (b + 2 < head.size() && head[b + 2].text == "=") {
                declare(head[b + 1], DeclaredName::Kind::Alias, true,
                        join(head, b + 3, head.size()));
            }
            return opened;
        }
        if (first == "typedef") {
            typedefName(b);
            return opened;
        }
        if (first == "static_assert" || first == "friend") {
            return opened;
        }
        if (isGoogleTestMacro(first)) {
            // TEST(Suite, Name) defines the class Suite_Name_Test.
            if (endedByBrace && b + 4 < head.size() && head[b + 3].text == ",") {
                // Copying the suite's token keeps its line for the generated name: `TEST(Parser,
                // Empty)` gives Parser_Empty_Test. It is local only in an anonymous namespace,
                // unlike the types written out in the source.
                Token generated = head[b + 2];
                generated.text += "_" + head[b + 4].text + "_Test";
                declare(generated, DeclaredName::Kind::Type, inAnonymousNamespace());
            }
            return opened;
        }
        if (first == "class" || first == "struct" || first == "union" || first == "enum") {
            return typeDeclaration(b, endedByBrace);
        }
        declarator(b);
        return opened;
    }

    void typedefName(size_t b)
    {
        const std::vector<Token> &head = statement;
        // typedef void (*Callback)(int): the name follows "(*".
        for (size_t i = b; i + 2 < head.size(); ++i) {
            if (head[i].text == "(" && head[i + 1].text == "*" &&
                head[i + 2].kind == Token::Kind::Identifier) {
                declare(head[i + 2], DeclaredName::Kind::Alias, true, join(head, b, head.size()));
                return;
            }
        }
        // The index is compared before it is decremented, so it runs from the last token down to b
        // + 1 and cannot wrap below zero. `typedef unsigned Count` finds Count, with "unsigned" as
        // its definition.
        for (size_t i = head.size(); i-- > b + 1;) {
            if (head[i].kind == Token::Kind::Identifier) {
                declare(head[i], DeclaredName::Kind::Alias, true, join(head, b + 1, i));
                return;
            }
        }
    }

    Opened typeDeclaration(size_t b, bool endedByBrace)
    {
        const std::vector<Token> &head = statement;
        Opened opened;
        const bool isEnum = head[b].text == "enum";
        size_t k = b + 1;
        bool scoped = false;
        if (isEnum && k < head.size() && (head[k].text == "class" || head[k].text == "struct")) {
            scoped = true;
            ++k;
        }
        // Attributes and alignas stand between the keyword and the name, and have to be passed to
        // reach it.
        while (k < head.size()) {
            if (head[k].text == "[") {
                k = skipGroup(head, k, "[", "]");
            } else if (head[k].text == "alignas" && k + 1 < head.size()) {
                k = skipGroup(head, k + 1, "(", ")");
            } else {
                break;
            }
        }
        // What is opened matters only when a brace follows; for a statement ended by ';' the
        // caller drops the result.
        if (endedByBrace) {
            opened.kind = isEnum ? Scope::Kind::Enum : Scope::Kind::Body;
            opened.unscopedEnum = isEnum && !scoped;
        }
        if (k >= head.size() || head[k].kind != Token::Kind::Identifier) {
            return opened; // an unnamed class or enum
        }
        // A ':' after the name starts a base list or an enum's underlying type. Any other token
        // there means that the statement declares something else.
        const bool declaresOnlyTheType =
            k + 1 == head.size() || head[k + 1].text == ":" || head[k + 1].text == "final";
        if (!declaresOnlyTheType) {
            // Foo::Private, a specialization Foo<T>, or a variable of an elaborated type.
            return opened;
        }
        // A type defined in a source is that source's own, in an anonymous namespace or not;
        // a forward declaration only when it makes a local type.
        if (endedByBrace || inAnonymousNamespace()) {
            declare(head[k], DeclaredName::Kind::Type, true);
        }
        return opened;
    }

    // A function or variable: its name is the last unqualified identifier before its
    // parameters, initializer or end.
    void declarator(size_t b)
    {
        const std::vector<Token> &head = statement;
        int angle = 0;
        int paren = 0;
        long nameAt = -1;
        long lastPointer = -1;
        long lastConst = -1;
        bool isStatic = false, isConstexpr = false, isExtern = false, isInline = false;
        std::string stop;
        for (size_t j = b; j < head.size(); ++j) {
            const std::string &text = head[j].text;
            // Inside a group only the nesting is followed, so in `std::map<Key, Row> table`
            // neither the comma ends the scan nor Row passes for the name.
            if (paren > 0 || angle > 0) {
                if (text == "(") {
                    ++paren;
                } else if (text == ")") {
                    // Angle brackets are not counted inside parentheses, where they may be
                    // comparisons.
                    --paren;
                } else if (text == "<" && paren == 0) {
                    ++angle;
                } else if (text == ">" && paren == 0) {
                    --angle;
                }
                continue;
            }
            if (text == "(") {
                // After these words the parenthesis belongs to the type or its attributes, so the
                // group is skipped. Any other one starts the parameters or an initializer and ends
                // the search.
                const std::string previous = j > b ? head[j - 1].text : std::string();
                if (previous == "decltype" || previous == "alignas" ||
                    previous == "__attribute__" || previous == "__declspec") {
                    ++paren;
                    continue;
                }
                stop = text;
                break;
            }
            if (text == "=" || text == "{" || text == "[" || text == "," || text == ";") {
                stop = text;
                break;
            }
            if (text == "<") {
                ++angle;
            } else if (text == "operator") {
                return; // operators overload on their operand types
            } else if (text == "*" || text == "&") {
                lastPointer = static_cast<long>(j);
            } else if (text == "static") {
                isStatic = true;
            } else if (text == "constexpr" || text == "constinit") {
                isConstexpr = true;
            } else if (text == "const") {
                lastConst = static_cast<long>(j);
            } else if (text == "extern") {
                isExtern = true;
            } else if (text == "inline") {
                isInline = true;
            } else if (head[j].kind == Token::Kind::Identifier) {
                // Overwritten at each identifier, so that the last one before the stop remains:
                // the type's words come first and the name after them.
                nameAt = static_cast<long>(j);
            }
        }
        // A bare call (a macro) declares nothing: the name needs a type before it.
        if (nameAt <= static_cast<long>(b)) {
            return;
        }
        // The check above guarantees a token before the name, so the index cannot be negative.
        if (head[nameAt - 1].text == "::") {
            return; // a member or a name of another namespace, defined here
        }
        const bool isFunction = stop == "(" && !isConstexpr;
        // A const after the last '*' or '&' applies to the object itself. In `const char *p` the
        // const is at 0 and the star at 2, so p can change; in `const char *const p` the second
        // const is at 3, so p is constant.
        const bool constObject = isConstexpr || lastConst > lastPointer;
        // Follows the language's linkage rules: a const object at namespace scope is internal to
        // its source unless declared extern or inline.
        const bool fileLocal = inAnonymousNamespace() || isStatic ||
                               (!isFunction && constObject && !isExtern && !isInline);
        declare(head[nameAt],
                isFunction ? DeclaredName::Kind::Function : DeclaredName::Kind::Variable,
                fileLocal);
    }

    TokenizedSource tokenized;
    FileScopeNames out;
    // The open braces from the outermost to the innermost, which is last.
    std::vector<Scope> scopes;
    // The tokens gathered at namespace scope since the last statement ended; what lies inside
    // bodies is not added.
    std::vector<Token> statement;
    // True once the current statement has been analyzed at its first '{', until endStatement
    // resets it.
    bool analyzed = false;
    bool expectEnumerator = false;
    // How many parentheses and angle brackets are open within the value of the current enumerator.
    int enumNesting = 0;
};

} // namespace

FileScopeNames scanFileScope(std::string_view source)
{
    return Scanner(source).run();
}

const char *kindName(DeclaredName::Kind kind)
{
    // Without a default case, compilers can warn when a new kind is not handled. The return after
    // the switch serves a value outside the enumeration.
    switch (kind) {
    case DeclaredName::Kind::Function:
        return "function";
    case DeclaredName::Kind::Variable:
        return "variable";
    case DeclaredName::Kind::Type:
        return "type";
    case DeclaredName::Kind::Alias:
        return "alias";
    case DeclaredName::Kind::Enumerator:
        return "enumerator";
    case DeclaredName::Kind::Macro:
        return "macro";
    }
    return "name";
}

} // namespace unitycheck
