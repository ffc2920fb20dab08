#pragma once
// A name part that no other test process has, for files in the build's shared "testout" folder.
// Test lanes run under separate Wine servers, whose process ids repeat: two test programs in two
// lanes can have the same id at the same time, so the id alone does not tell their files apart.
#include <string>

namespace testsupport {

// The process id and the moment the process first asked, in hex: the same for the whole process.
const std::wstring& RunTag();

} // namespace testsupport
