# The screenshot program builds the real scenes.
target_link_libraries(ui_shots PRIVATE scenes)
