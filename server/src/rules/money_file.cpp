/*
 * Classifies the first problem of an upload.
 */
#include "rules/money_file.h"

namespace demo {

FileProblem fileProblem(bool present, qsizetype size, bool typeKnown) {
    if (!present) {
        return FileProblem::Missing;
    }
    if (size == 0) {
        return FileProblem::Empty;
    }
    // A file of exactly kMaxFileBytes is still taken; one byte more is TooLarge.
    if (size > kMaxFileBytes) {
        return FileProblem::TooLarge;
    }
    return typeKnown ? FileProblem::None : FileProblem::UnknownType;
}

} // namespace demo
