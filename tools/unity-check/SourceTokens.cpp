/*
 * Turns C++ source text into a flat token list, along with the quoted includes and the macros
 * still defined at the end. One pass moves a shared cursor and line counter through the text: the
 * main loop looks at the next character and hands over to a member that consumes a comment,
 * literal, word, number or directive. Each member leaves the cursor past what it read and counts
 * the newlines it swallows, since later tokens take their line from the same counter. Conditional
 * directives are not evaluated, so the tokens and macros of both sides of an #if are collected.
 */
#include "SourceTokens.h"

#include <algorithm>
#include <cctype>

namespace unitycheck {

namespace {

bool isIdentifierStart(char c)
{
    // The cast matters: passing a negative char, as non-ASCII bytes can be, to the cctype
    // functions is undefined behaviour.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Tokenizer
{
public:
    explicit Tokenizer(std::string_view source)
        : src(source)
    {
    }

    TokenizedSource run()
    {
        // Stays true across leading blanks, so an indented # still begins a directive; once a
        // token or comment is met, a # on that line is plain punctuation.
        bool lineStart = true;
        while (pos < src.size()) {
            const char c = src[pos];
            if (c == '\n') {
                ++line;
                ++pos;
                lineStart = true;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos;
                continue;
            }
            if (c == '#' && lineStart) {
                // Stops in front of the newline, which leaves the line count and the reset of
                // lineStart to the next turns of this loop.
                directive();
                continue;
            }
            lineStart = false;
            if (startsWith("//")) {
                skipLineComment();
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else if (c == '"') {
                quoted('"');
            } else if (c == '\'') {
                quoted('\'');
            } else if (isIdentifierStart(c)) {
                identifier();
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                number();
            } else if (startsWith("::")) {
                push(Token::Kind::Punct, "::");
                pos += 2;
            } else if (startsWith("->")) {
                push(Token::Kind::Punct, "->");
                pos += 2;
            } else {
                // Other operators come out one character at a time: ">>" gives two ">" tokens, so
                // nested template brackets close one by one.
                push(Token::Kind::Punct, std::string(1, c));
                ++pos;
            }
        }
        // The result is moved out, so a Tokenizer serves for a single run.
        return std::move(out);
    }

private:
    bool startsWith(std::string_view text) const { return src.substr(pos, text.size()) == text; }

    void push(Token::Kind kind, std::string text)
    {
        out.tokens.push_back({kind, std::move(text), line});
    }

    void skipLineComment()
    {
        while (pos < src.size() && src[pos] != '\n') {
            ++pos;
        }
    }

    void skipBlockComment()
    {
        pos += 2;
        while (pos < src.size() && !startsWith("*/")) {
            if (src[pos] == '\n') {
                ++line;
            }
            ++pos;
        }
        pos = std::min(pos + 2, src.size());
    }

    void quoted(char quote)
    {
        // The token carries the line where the literal opens, even if escaped newlines move the
        // counter on before it closes.
        const int startLine = line;
        ++pos;
        while (pos < src.size() && src[pos] != quote) {
            // Steps over the backslash so that the escaped character, perhaps a quote, cannot end
            // the literal; an escaped newline is still counted below.
            if (src[pos] == '\\') {
                ++pos;
            }
            if (pos < src.size() && src[pos] == '\n') {
                ++line;
            }
            ++pos;
        }
        ++pos;
        out.tokens.push_back({Token::Kind::Literal, std::string(1, quote), startLine});
    }

    // R"delimiter( ... )delimiter", the prefix already read.
    void rawString()
    {
        const int startLine = line;
        const size_t open = src.find('(', pos);
        // The cursor is on the opening quote, so the delimiter lies between it and the
        // parenthesis: for R"x(a)x" the closing text is )x" and a bare quote inside the string
        // ends nothing.
        const std::string closing = ")" + std::string(src.substr(pos + 1, open - pos - 1)) + "\"";
        const size_t end = src.find(closing, open);
        const size_t stop = end == std::string_view::npos ? src.size() : end + closing.size();
        line += static_cast<int>(std::count(src.begin() + pos, src.begin() + stop, '\n'));
        pos = stop;
        out.tokens.push_back({Token::Kind::Literal, "\"", startLine});
    }

    void identifier()
    {
        const size_t start = pos;
        while (pos < src.size() && isIdentifierChar(src[pos])) {
            ++pos;
        }
        const std::string_view word = src.substr(start, pos - start);
        // A prefix counts only when it touches the quote. It is then swallowed with the literal,
        // so the u8 of u8"a" never shows up as an identifier.
        const bool stringPrefix = pos < src.size() && (src[pos] == '"' || src[pos] == '\'');
        if (stringPrefix &&
            (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR") &&
            src[pos] == '"') {
            rawString();
        } else if (stringPrefix && (word == "u8" || word == "u" || word == "U" || word == "L")) {
            quoted(src[pos]);
        } else {
            push(Token::Kind::Identifier, std::string(word));
        }
    }

    // Digit separators (1'000) and suffixes stay inside the number.
    void number()
    {
        // A quote is taken as a digit separator only when a letter or digit follows: 1'000 is one
        // number, and its quote does not open a character literal.
        while (pos < src.size() && (isIdentifierChar(src[pos]) || src[pos] == '.' ||
                                    (src[pos] == '\'' && pos + 1 < src.size() &&
                                     std::isalnum(static_cast<unsigned char>(src[pos + 1]))))) {
            ++pos;
        }
        push(Token::Kind::Literal, "0");
    }

    // A preprocessor line (continuations joined): only #define and #undef matter.
    void directive()
    {
        // Kept because continuations and block comments inside the directive advance the counter,
        // while a macro is recorded at the line of its #.
        const int startLine = line;
        std::string text;
        while (pos < src.size() && src[pos] != '\n') {
            if (src[pos] == '\\' && pos + 1 < src.size() && src[pos + 1] == '\n') {
                pos += 2;
                ++line;
                continue;
            }
            if (startsWith("/*")) {
                skipBlockComment();
                text += ' ';
                continue;
            }
            if (startsWith("//")) {
                skipLineComment();
                break;
            }
            text += src[pos++];
        }
        // Searches from index 1 to pass the # itself, so "#  define" is read like "#define"; a
        // lone # has no keyword and is ignored.
        size_t at = text.find_first_not_of(" \t", 1);
        if (at == std::string::npos) {
            return;
        }
        size_t wordEnd = at;
        while (wordEnd < text.size() && isIdentifierChar(text[wordEnd])) {
            ++wordEnd;
        }
        const std::string keyword = text.substr(at, wordEnd - at);
        if (keyword == "include") {
            // An include in angle brackets has no quote, so both positions stay npos and nothing
            // is recorded.
            const size_t open = text.find('"', wordEnd);
            const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
            if (close != std::string::npos) {
                out.includes.push_back(text.substr(open + 1, close - open - 1));
            }
            return;
        }
        if (keyword != "define" && keyword != "undef") {
            return;
        }
        at = text.find_first_not_of(" \t", wordEnd);
        size_t nameEnd = at;
        while (nameEnd < text.size() && isIdentifierChar(text[nameEnd])) {
            ++nameEnd;
        }
        if (at == std::string::npos || nameEnd == at) {
            return;
        }
        const std::string name = text.substr(at, nameEnd - at);
        auto &macros = out.macros;
        // Both keywords first drop an earlier entry of that name. A #define then adds its own, so
        // each name appears once with its latest line, and a #undef leaves none.
        macros.erase(std::remove_if(macros.begin(), macros.end(),
                                    [&](const MacroDefinition &m) { return m.name == name; }),
                     macros.end());
        if (keyword == "define") {
            macros.push_back({name, startLine});
        }
    }

    std::string_view src;
    size_t pos = 0;
    int line = 1;
    TokenizedSource out;
};

} // namespace

TokenizedSource tokenize(std::string_view source)
{
    return Tokenizer(source).run();
}

} // namespace unitycheck
