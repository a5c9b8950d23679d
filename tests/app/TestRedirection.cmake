# Whether a program reads the test programs' network redirection variables: the game must not
# (the CA variable would widen its trust for every host), a test program must (else this check
# proves nothing). cmake -DPROGRAM=<file> -DEXPECT=absent|present -P TestRedirection.cmake
file(STRINGS "${PROGRAM}" hits REGEX "TESSARYN_TEST_(RESOLVE|CA_FILE)")
list(LENGTH hits count)
if(EXPECT STREQUAL "absent" AND count GREATER 0)
  message(FATAL_ERROR "${PROGRAM} names the test redirection variables: ${hits}")
elseif(EXPECT STREQUAL "present" AND count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} does not name the test redirection variables")
endif()
