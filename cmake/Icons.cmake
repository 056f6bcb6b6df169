# The program's icons are SVGs in app/icons, rendered at build time with rsvg-convert.
#   qds_render_icon(OUT_VAR DIR NAME SIZE...): DIR/NAME-SIZE.png for each size, listed in OUT_VAR.
find_program(QDS_RSVG_CONVERT rsvg-convert REQUIRED)

function(qds_render_icon out dir name)
    set(pngs)
    foreach(size IN LISTS ARGN)
        set(png "${dir}/${name}-${size}.png")
        add_custom_command(OUTPUT "${png}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
            COMMAND ${QDS_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${PROJECT_SOURCE_DIR}/app/icons/${name}.svg"
            DEPENDS "${PROJECT_SOURCE_DIR}/app/icons/${name}.svg" VERBATIM)
        list(APPEND pngs "${png}")
    endforeach()
    set(${out} ${pngs} PARENT_SCOPE)
endfunction()
