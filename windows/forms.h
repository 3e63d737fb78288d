#pragma once

// Creates the nine windows once, in their fixed order, all hidden. The main
// window's creation loads the database while the others do not exist yet.
void createForms();

// Deletes them again (tests that start the program afresh).
void destroyForms();
