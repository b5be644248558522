# The window takes typed characters beyond ASCII through the same code-page-437
# table as the terminal.
target_link_libraries(staverly_window PUBLIC staverly_terminal)
