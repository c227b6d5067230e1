#pragma once
// Which uploaded files are taken.
#include <QtGlobal>

namespace demo {

// A phone photo is a few megabytes and a scanned page in PDF about as much; the client refuses larger ones.
inline constexpr qsizetype kMaxFileBytes = 20 * 1024 * 1024;

enum class FileProblem {
    None,
    Missing,     // the form has no file part
    Empty,       // not a single byte
    TooLarge,    // above kMaxFileBytes
    UnknownType, // not a jpeg, png, webp or pdf by its first bytes
};

// What is wrong with an upload, checked in this order. typeKnown: its first bytes name a taken type.
FileProblem fileProblem(bool present, qsizetype size, bool typeKnown);

} // namespace demo
