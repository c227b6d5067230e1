import { Search } from 'lucide-react';
import { useId } from 'react';

import { useSearchText } from '@/shared/routing/use-search-state';

import './list-search.css';

interface ListSearchProps {
  /** Read out for the field: what can be searched by. */
  label: string;
  placeholder: string;
  /** The section's own touches (the icon's shade, the focus frame). */
  className?: string;
}

/**
 * The search field over a section's list. What is typed goes into the address after a pause in typing, or at
 * once on Enter.
 */
export function ListSearch({ label, placeholder, className }: ListSearchProps) {
  const id = useId();
  const search = useSearchText();
  return (
    <div className={className === undefined ? 'list-search' : `list-search ${className}`}>
      <label className="visually-hidden" htmlFor={id}>
        {label}
      </label>
      <Search className="list-search__icon" aria-hidden="true" />
      <input
        id={id}
        className="list-search__input"
        type="search"
        autoComplete="off"
        placeholder={placeholder}
        value={search.text}
        onChange={(event) => {
          search.setText(event.target.value);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter') search.commit();
        }}
      />
    </div>
  );
}
