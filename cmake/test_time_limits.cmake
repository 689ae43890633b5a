# Each test's time limit, in seconds, in a plain build: a few times what the
# test takes on a machine of two cores running the tests side by side, and
# well under a minute wherever the test allows it, so that a test that
# hangs fails within that instead of at a limit of minutes. A name ending
# in ".*" stands for every test whose name begins with what is before it.
#
# The sanitizers' builds and the emulator (Wine) run everything several
# times slower; there each limit is multiplied by jukebox_slow_factor.
set(jukebox_time_limits
  console 30
  console.widths 30
  mlib 60
  mp 20
  shell 30
  out_of_memory 45
  editor 30
  editor_out_of_memory 20
  editor.renderer 60
  terminal.pty 300  # a hundred sessions at a pseudo-terminal, 115 s here
  terminal.tmux 60
  windows 30
  windows.console 120
  windows.editor 150  # 145 s here, under Wine
  windows.modes 30
  windows.pipe_driver 60
  process 40
  app.play_signals 40
  transcript.* 20
)
set(jukebox_slow_factor 4)
# A test not named above gets this limit, and configuring says so.
set(jukebox_default_time_limit 60)

# Sets `out` to the time limit of the test `name`.
function(jukebox_time_limit name out)
  set(limit "")
  list(LENGTH jukebox_time_limits count)
  math(EXPR last "${count} - 1")
  foreach(at RANGE 0 ${last} 2)
    list(GET jukebox_time_limits ${at} pattern)
    math(EXPR next "${at} + 1")
    list(GET jukebox_time_limits ${next} seconds)
    if(pattern STREQUAL name)
      set(limit ${seconds})
      break()
    endif()
    if(pattern MATCHES "\\.\\*$")
      string(LENGTH "${pattern}" length)
      math(EXPR length "${length} - 1")
      string(SUBSTRING "${pattern}" 0 ${length} prefix)  # with its "."
      string(FIND "${name}" "${prefix}" found)
      if(found EQUAL 0)
        set(limit ${seconds})
      endif()
    endif()
  endforeach()
  if(limit STREQUAL "")
    message(AUTHOR_WARNING "test ${name} has no time limit in cmake/test_time_limits.cmake: "
                           "${jukebox_default_time_limit} s")
    set(limit ${jukebox_default_time_limit})
  endif()
  if(JUKEBOX_SANITIZE OR JUKEBOX_FUZZ OR CMAKE_CROSSCOMPILING_EMULATOR)
    math(EXPR limit "${limit} * ${jukebox_slow_factor}")
  endif()
  set(${out} ${limit} PARENT_SCOPE)
endfunction()
