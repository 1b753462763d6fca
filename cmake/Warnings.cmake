# The warning set every target of the project compiles with.
add_library(quorvia_warnings INTERFACE)
target_compile_options(quorvia_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wreorder -Wsign-compare -Wunused -Wuninitialized -Wswitch-enum
    -Wno-missing-field-initializers -Wno-ignored-qualifiers)
