// The languages the editor colours, each with a Language menu item.
#pragma once

namespace qf {

enum class Language { Off, Asm, C, Cpp, Vb, Rc };

}  // namespace qf
